// The DOS packed date-time of stored messages and the date and time texts
// a message header is made from.
//
// Packed form, 32 bits:
//   high 16 bits  (year - 1980) * 512 + month * 32 + day
//   low 16 bits   hour * 2048 + minute * 32 + second / 2
// each half kept to 16 bits, so the seconds are always even and an
// all-zero date and time packs to 0x88000000.

#ifndef TESSLINE_MSGAREA_PACKED_DATE_TIME_H_
#define TESSLINE_MSGAREA_PACKED_DATE_TIME_H_

#include <cstdint>
#include <string>

#include "platform/env.h"

namespace tess {

// The packed form of an all-zero date and time (year 0).
inline constexpr uint32_t kZeroPackedDateTime = 0x88000000;

// Packs a clock reading; the hundredths are dropped, the second halved.
uint32_t PackDateTime(const LocalTime& time);

// The local clock, packed.
uint32_t CurrentPackedDateTime(Env& env);

// MM-DD-YY: month, day and the last two digits of the year, two digits
// each with a leading zero.
std::string PackedToDateText(uint32_t packed);
// HH:MM:SS on the 24-hour clock, two digits each with a leading zero.
std::string PackedToTimeText(uint32_t packed);

}  // namespace tess

#endif  // TESSLINE_MSGAREA_PACKED_DATE_TIME_H_
