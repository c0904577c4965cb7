/*
 * Checks FindDateText with header lines of both languages and with near misses, then the names,
 * month lengths and OneYearBefore at their edges.
 */
#include "core/calendar_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tess {
namespace {

TEST(CalendarTextTest, FindsTheDateOfAHeaderLine) {
  struct Case {
    const char* text;
    std::optional<CalendarDate> expected;
  };
  // The weekday is not compared with the date: 29 February 2028 is a Tuesday, yet the line saying
  // Friday is accepted. The refused lines have a day their month lacks (29 February 2027, 31 June,
  // 0), no comma after the day, a two-digit year, or no date at all.
  const Case cases[] = {
      {";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003 : "
       "02616",
       CalendarDate{1997, 1, 3}},
      {";A Net Pointlist for Friday, June 05, 1998 -- Day number 156 : 4711",
       CalendarDate{1998, 6, 5}},
      {";A Net Pointliste fuer Freitag, den 05. Juni 1998 -- Tag-Nummer 156",
       CalendarDate{1998, 6, 5}},
      {";A Pointliste fuer Dienstag, den 03. Maerz 2026",
       CalendarDate{2026, 3, 3}},
      {";A for saturday, MARCH 8, 2025 --", CalendarDate{2025, 3, 8}},
      {";A for Friday, February 29, 2028", CalendarDate{2028, 2, 29}},
      {";A for Friday, February 29, 2027", std::nullopt},
      {";A for Friday, June 31, 1998", std::nullopt},
      {";A for Friday, June 0, 1998", std::nullopt},
      {";A for May, nothing else", std::nullopt},
      {";A for June 5 1998", std::nullopt},
      {";A for June 5, 98", std::nullopt},
      {";A Nodelist -- Day number 156 : 1", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindDateText(c.text), c.expected);
  }
}

TEST(CalendarTextTest, NamesAndTheYearBefore) {
  EXPECT_EQ(WeekdayName(5, Language::kGerman), "Freitag");
  EXPECT_EQ(MonthName(3, Language::kGerman), "Maerz");
  EXPECT_EQ(MonthName(13, Language::kEnglish), "?");
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  // The extra parentheses are needed: the preprocessor would take the commas inside the braces as
  // separators of macro arguments.
  EXPECT_EQ(OneYearBefore({2028, 2, 29}), (CalendarDate{2027, 2, 28}));
  EXPECT_EQ(OneYearBefore({1999, 1, 15}), (CalendarDate{1998, 1, 15}));
}

}  // namespace
}  // namespace tess
