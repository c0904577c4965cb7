#include "util/dates.h"

#include <array>

namespace tess {

namespace {

constexpr int32_t kDayNumberOf1970 = 719528;
constexpr int64_t kSecondsPerDay = 86400;

constexpr std::array<const char*, 12> kMonthAbbreviations = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kUnknownMonth = "???";

}  // namespace

int32_t DayNumber(int year, int month, int day) {
  // The classic formula with its fractions in whole numbers:
  // trunc(0.4 * m + 2.3) == (4 * m + 23) / 10 and
  // trunc(0.75 * x) == (3 * x) / 4 for x >= 0, so no rounding of binary
  // fractions can shift a day.
  int32_t n = 365 * year + day + 31 * (month - 1);
  if (month == 1 || month == 2) {
    --year;
  } else {
    n -= (4 * month + 23) / 10;
  }
  n += year / 4 - (3 * (year / 100 + 1)) / 4;
  return n;
}

int WeekdayOf(int year, int month, int day) {
  const int32_t rest = (DayNumber(year, month, day) - 1) % 7;
  return rest < 0 ? rest + 7 : rest;
}

int32_t DaysBetween(const LocalTime& earlier, const LocalTime& later) {
  return DayNumber(later.year, later.month, later.day) -
         DayNumber(earlier.year, earlier.month, earlier.day);
}

uint32_t ClockSecondsOf(const LocalTime& time) {
  const int64_t days =
      DayNumber(time.year, time.month, time.day) - kDayNumberOf1970;
  const int64_t t =
      days * kSecondsPerDay + time.hour * 3600 + time.minute * 60 + time.second;
  return static_cast<uint32_t>(t);
}

std::string MonthAbbreviation(int month) {
  if (month < 1 || month > 12) return kUnknownMonth;
  return kMonthAbbreviations[static_cast<size_t>(month - 1)];
}

}  // namespace tess
