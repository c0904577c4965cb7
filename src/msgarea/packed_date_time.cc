/*
 * Packs clock readings into 32 bits and turns packed values into header texts. Both text functions
 * go through UnpackDateTime, so a text shows the even second that the packed form holds, not the
 * one the clock gave.
 */
#include "msgarea/packed_date_time.h"

#include "util/text.h"

namespace tess {
namespace {

constexpr int kPackedBaseYear = 1980;

// The fields of a packed value (hundredths 0, second even).
LocalTime UnpackDateTime(uint32_t packed) {
  const uint32_t date = packed >> 16;
  const uint32_t clock = packed & 0xFFFF;
  LocalTime time;
  // Seven bits of year reach from 1980 to 2107.
  time.year = kPackedBaseYear + static_cast<int>(date >> 9);
  time.month = static_cast<int>((date >> 5) & 0x0F);
  time.day = static_cast<int>(date & 0x1F);
  time.hour = static_cast<int>(clock >> 11);
  time.minute = static_cast<int>((clock >> 5) & 0x3F);
  time.second = static_cast<int>(clock & 0x1F) * 2;
  return time;
}

}  // namespace

uint32_t PackDateTime(const LocalTime& time) {
  // The cast wraps years before 1980: year 0 gives -1980 * 512 = -1013760, whose low 16 bits are
  // 0x8800.
  const uint16_t date = static_cast<uint16_t>(
      (time.year - kPackedBaseYear) * 512 + time.month * 32 + time.day);
  const uint16_t clock = static_cast<uint16_t>(
      time.hour * 2048 + time.minute * 32 + time.second / 2);
  // Widened before the shift, since a uint16_t would be promoted to a signed int and 0x8800 << 16
  // does not fit one.
  return (static_cast<uint32_t>(date) << 16) | clock;
}

uint32_t CurrentPackedDateTime(Env& env) { return PackDateTime(env.Now()); }

std::string PackedToDateText(uint32_t packed) {
  const LocalTime time = UnpackDateTime(packed);
  const std::string year = ZeroPadded(time.year, 4);
  return ZeroPadded(time.month, 2) + "-" + ZeroPadded(time.day, 2) + "-" +
         year.substr(year.size() - 2);
}

std::string PackedToTimeText(uint32_t packed) {
  const LocalTime time = UnpackDateTime(packed);
  return ZeroPadded(time.hour, 2) + ":" + ZeroPadded(time.minute, 2) + ":" +
         ZeroPadded(time.second, 2);
}

}  // namespace tess
