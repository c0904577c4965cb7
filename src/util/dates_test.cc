#include "util/dates.h"

#include <gtest/gtest.h>

#include <string>

namespace tess {
namespace {

std::string DateName(int year, int month, int day) {
  return std::to_string(year) + "-" + std::to_string(month) + "-" +
         std::to_string(day);
}

TEST(DatesTest, KnownDayNumbersAndWeekdays) {
  EXPECT_EQ(DayNumber(1970, 1, 1), 719528);
  EXPECT_EQ(DayNumber(1970, 1, 2), 719529);

  struct Case {
    int year, month, day;
    int weekday;
  };
  const Case cases[] = {
      {1970, 1, 1, 4},    // Thursday
      {1998, 3, 1, 0},    // Sunday
      {2000, 2, 29, 2},   // Tuesday
      {1900, 3, 1, 4},    // Thursday
      {1900, 2, 28, 3},   // Wednesday: 1900 had no 29 February
      {2000, 1, 1, 6},    // Saturday
      {1999, 12, 31, 5},  // Friday
      {2024, 2, 29, 4},   // Thursday
      {2100, 3, 1, 1},    // Monday
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DateName(c.year, c.month, c.day));
    EXPECT_EQ(WeekdayOf(c.year, c.month, c.day), c.weekday);
  }
}

// Walks every day from 1 January 1600 to 31 December 2400 with a plain
// Gregorian calendar and checks that each gives the next number, so month,
// year, leap-day and century boundaries are all crossed.
TEST(DatesTest, ConsecutiveDatesGiveConsecutiveNumbers) {
  auto isLeap = [](int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  };
  auto daysIn = [&](int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30,
                                    31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
  };

  int32_t expected = DayNumber(1600, 1, 1);
  int weekday = WeekdayOf(1600, 1, 1);
  for (int year = 1600; year <= 2400; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= daysIn(year, month); ++day) {
        const int32_t number = DayNumber(year, month, day);
        if (number != expected) {
          ADD_FAILURE() << DateName(year, month, day) << " gives " << number
                        << ", expected " << expected;
          return;
        }
        ASSERT_EQ(WeekdayOf(year, month, day), weekday)
            << DateName(year, month, day);
        ++expected;
        weekday = (weekday + 1) % 7;
      }
    }
  }
}

TEST(DatesTest, DaysBetweenLooksAtTheDatesAlone) {
  struct Case {
    LocalTime earlier;
    LocalTime later;
    int32_t days;
  };
  const Case cases[] = {
      {{1998, 6, 5, 23, 59, 59, 0}, {1998, 6, 6, 0, 0, 0, 0}, 1},
      {{1998, 6, 5, 0, 0, 0, 0}, {1998, 6, 5, 23, 59, 59, 0}, 0},
      {{1999, 12, 31, 12, 0, 0, 0}, {2000, 3, 1, 12, 0, 0, 0}, 61},
      // The clock went back behind the file's date.
      {{1998, 6, 5, 0, 0, 0, 0}, {1998, 6, 1, 0, 0, 0, 0}, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    EXPECT_EQ(DaysBetween(c.earlier, c.later), c.days);
  }
}

TEST(DatesTest, ClockSecondsOfKnownReadings) {
  struct Case {
    LocalTime time;
    uint32_t seconds;
  };
  const Case cases[] = {
      {{1970, 1, 2, 0, 0, 1, 0}, 0x15181},
      {{1970, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 1, 0, 0, 0, 99}, 0},  // hundredths are dropped
      {{1970, 1, 1, 0, 0, 10, 0}, 10},
      // 5 June 1998 14:03:07 is 897055387 seconds.
      {{1998, 6, 5, 14, 3, 7, 42}, 0x3577fa9b},
      // 19 January 2038 03:14:07 is the last second below 2^31; one second
      // later the 32-bit pattern carries on.
      {{2038, 1, 19, 3, 14, 7, 0}, 0x7fffffff},
      {{2038, 1, 19, 3, 14, 8, 0}, 0x80000000},
      // Before 1970 the count is negative and kept as its pattern.
      {{1969, 12, 31, 23, 59, 59, 0}, 0xffffffff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DateName(c.time.year, c.time.month, c.time.day));
    EXPECT_EQ(ClockSecondsOf(c.time), c.seconds);
  }
}

TEST(DatesTest, MonthAbbreviations) {
  const char* const expected[] = {"???", "Jan", "Feb", "Mar", "Apr",
                                  "May", "Jun", "Jul", "Aug", "Sep",
                                  "Oct", "Nov", "Dec", "???"};
  for (int month = 0; month <= 13; ++month) {
    SCOPED_TRACE(month);
    EXPECT_EQ(MonthAbbreviation(month), expected[month]);
  }
  EXPECT_EQ(MonthAbbreviation(-1), "???");
}

}  // namespace
}  // namespace tess
