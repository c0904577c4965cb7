/*
 * Spot-checks names, month lengths and the step back a year, including a month out of range.
 */
#include "util/calendar_text.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(CalendarTextTest, NamesAndTheYearBefore) {
  EXPECT_EQ(WeekdayName(5, Language::kGerman), "Freitag");
  EXPECT_EQ(MonthName(3, Language::kGerman), "Maerz");
  EXPECT_EQ(MonthName(13, Language::kEnglish), "?");
  // 2000 and 1900 take opposite sides of the century rule.
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(OneYearBefore({2028, 2, 29}), (CalendarDate{2027, 2, 28}));
  EXPECT_EQ(OneYearBefore({1999, 1, 15}), (CalendarDate{1998, 1, 15}));
}

}  // namespace
}  // namespace tess
