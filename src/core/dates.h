// Day counts and weekdays by the formula the lists have always used, and
// the clock serial of message identifiers.

#ifndef TESSLINE_CORE_DATES_H_
#define TESSLINE_CORE_DATES_H_

#include <cstdint>
#include <string>

#include "platform/env.h"

namespace tess {

// A serial count of days; consecutive dates give consecutive numbers.
// DayNumber(1970, 1, 1) is 719528.  The year is given in full.
int32_t DayNumber(int year, int month, int day);
// 0 Sunday, 1 Monday, ..., 6 Saturday.
int WeekdayOf(int year, int month, int day);

// The serial of a clock reading: seconds since 1 January 1970 by the local
// clock plus hundredths x 100, in 32-bit signed arithmetic, as lower-case
// hexadecimal without leading zeros.
std::string ClockSerialOf(const LocalTime& time);
// Waits 10 milliseconds, reads the clock and gives ClockSerialOf it.
std::string ClockSerial(Env& env);

// Month abbreviations "Jan".."Dec" (index 1..12); "???" otherwise.
std::string MonthAbbreviation(int month);

}  // namespace tess

#endif  // TESSLINE_CORE_DATES_H_
