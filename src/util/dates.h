// Day counts and weekdays by the formula the lists have always used, and
// the clock in seconds that message identifiers start from.

#ifndef TESSLINE_UTIL_DATES_H_
#define TESSLINE_UTIL_DATES_H_

#include <cstdint>
#include <string>

#include "platform/env.h"

namespace tess {

// A serial count of days; consecutive dates give consecutive numbers.
// DayNumber(1970, 1, 1) is 719528.  The year is given in full.
int32_t DayNumber(int year, int month, int day);
// 0 Sunday, 1 Monday, ..., 6 Saturday.
int WeekdayOf(int year, int month, int day);
// Whole days from the date of `earlier` to the date of `later` (times of
// day not looked at); negative when `later` is the earlier date, as when
// the clock went back.
int32_t DaysBetween(const LocalTime& earlier, const LocalTime& later);

// Whole seconds since 1 January 1970 by the local clock (hundredths
// dropped), as the bit pattern of a 32-bit signed count: a reading before
// 1970 gives a value near 2^32.
uint32_t ClockSecondsOf(const LocalTime& time);

// Month abbreviations "Jan".."Dec" (index 1..12); "???" otherwise.
std::string MonthAbbreviation(int month);

}  // namespace tess

#endif  // TESSLINE_UTIL_DATES_H_
