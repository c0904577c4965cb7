// The names of weekdays and months in both languages, and the reading of a
// date as the first line of a list writes it.  Nodelists and pointlists
// carry their publication date in their header line:
//
//   ";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003 : 02616"
//   ";A Net Pointlist for Friday, June 05, 1998 -- Day number 156 : 4711"
//   ";A Net Pointliste fuer Freitag, den 05. Juni 1998 -- Tag-Nummer 156 :
//   4711"

#ifndef TESSLINE_CORE_CALENDAR_TEXT_H_
#define TESSLINE_CORE_CALENDAR_TEXT_H_

#include <optional>
#include <string_view>

#include "core/language.h"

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

// The first date written in `text` in one of the two forms above, month
// names in either language and any letter case: "<month> <d>, <yyyy>" or
// "<d>. <month> <yyyy>".  nullopt when there is none or its day does not
// exist in its month.
std::optional<CalendarDate> FindDateText(std::string_view text);

// The same date one year earlier (29 February becomes 28 February).
CalendarDate OneYearBefore(const CalendarDate& date);

}  // namespace tess

#endif  // TESSLINE_CORE_CALENDAR_TEXT_H_
