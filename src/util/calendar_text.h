// The calendar as the texts a keeper reads name it: the names of
// weekdays and months in both languages, and what a list's publication
// date needs of the calendar (the length of a month, a year back).  The
// date text of a list's header line is written and read in list_header.h.

#ifndef TESSLINE_UTIL_CALENDAR_TEXT_H_
#define TESSLINE_UTIL_CALENDAR_TEXT_H_

#include <string_view>

#include "util/language.h"

namespace tess {

// A date of the calendar; the year in full.
struct CalendarDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31

  friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};

// "Sunday" .. "Saturday" (0..6), "January" .. "December" (1..12), in the
// given language; "?" outside the range.
std::string_view WeekdayName(int weekday, Language language);
std::string_view MonthName(int month, Language language);

// The number of days of the month (31 for a month outside 1..12, as a
// clock gone astray may give).
int DaysInMonth(int year, int month);

// The same date one year earlier (29 February becomes 28 February).
CalendarDate OneYearBefore(const CalendarDate& date);

}  // namespace tess

#endif  // TESSLINE_UTIL_CALENDAR_TEXT_H_
