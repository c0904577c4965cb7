/*
 * Runs ComputePublicationDay over a table of dates and compares every field of the result with the
 * expected one. The rows cover a run without a publishing weekday, steps of zero to six days, and
 * the ends of months, leap years and years.
 */
#include "compile/publication_day.h"

#include <gtest/gtest.h>

#include <string>

#include "context/settings.h"

namespace tess {
namespace {

LocalTime Date(int year, int month, int day) {
  // The time of day is arbitrary, since the computation reads only year, month and day.
  return LocalTime{year, month, day, 14, 3, 7, 0};
}

TEST(PublicationDayTest, StepsForwardToThePublishingWeekday) {
  struct Case {
    const char* what;
    LocalTime today;
    int publishDay;
    int year, month, day, weekday, dayNumber;
    const char* dayText;
  };
  // For example, 27 February 2000 is a Sunday, so Saturday (6) takes six steps: 28 and 29
  // February, then 1 to 4 March. Its day number is 31 + 29 + 4 = 64.
  const Case cases[] = {
      {"PUBLISH absent: today", Date(1998, 6, 5), kNoPublishDay,  //
       1998, 6, 5, 5, 156, "156"},
      {"PUBLISH absent on a Wednesday", Date(1998, 6, 3), kNoPublishDay,  //
       1998, 6, 3, 3, 154, "154"},
      {"today has the weekday", Date(1998, 6, 5), 5,  //
       1998, 6, 5, 5, 156, "156"},
      {"the following Friday", Date(1998, 6, 3), 5,  //
       1998, 6, 5, 5, 156, "156"},
      {"six days ahead", Date(1998, 6, 6), 5,  //
       1998, 6, 12, 5, 163, "163"},
      {"SA from Sunday over 29 February", Date(2000, 2, 27), 6,  //
       2000, 3, 4, 6, 64, "064"},
      {"no 29 February in 1999", Date(1999, 2, 27), 1,  //
       1999, 3, 1, 1, 60, "060"},
      {"FR from Wednesday over the year's end", Date(1998, 12, 30), 5,  //
       1999, 1, 1, 5, 1, "001"},
      {"SU from Saturday to the 1st of January", Date(2016, 12, 31), 0,  //
       2017, 1, 1, 0, 1, "001"},
      {"31 December of a leap year", Date(2000, 12, 31), kNoPublishDay,  //
       2000, 12, 31, 0, 366, "366"},
      {"31 December of a common year", Date(1999, 12, 31), kNoPublishDay,  //
       1999, 12, 31, 5, 365, "365"},
      {"1900 is no leap year", Date(1900, 12, 31), kNoPublishDay,  //
       1900, 12, 31, 1, 365, "365"},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, as the rows share the same checks.
    SCOPED_TRACE(c.what);
    const PublicationDay day = ComputePublicationDay(c.today, c.publishDay);
    EXPECT_EQ(day.year, c.year);
    EXPECT_EQ(day.month, c.month);
    EXPECT_EQ(day.day, c.day);
    EXPECT_EQ(day.weekday, c.weekday);
    EXPECT_EQ(day.dayNumber, c.dayNumber);
    EXPECT_EQ(day.dayText, c.dayText);
  }
}

}  // namespace
}  // namespace tess
