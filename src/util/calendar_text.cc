/*
 * Looks up weekday and month names in two constant tables and does the small calendar sums a
 * list's date needs. Numbers out of range are caught before a table is indexed, and both sums
 * share one leap-year rule.
 */
#include "util/calendar_text.h"

#include <array>

namespace tess {

namespace {

// The position is the weekday number, so Sunday must stay first.
constexpr std::array<Localized, 7> kWeekdayNames = {{
    {"Sunday", "Sonntag"},
    {"Monday", "Montag"},
    {"Tuesday", "Dienstag"},
    {"Wednesday", "Mittwoch"},
    {"Thursday", "Donnerstag"},
    {"Friday", "Freitag"},
    {"Saturday", "Samstag"},
}};

constexpr std::array<Localized, 12> kMonthNames = {{
    {"January", "Januar"},
    {"February", "Februar"},
    {"March", "Maerz"},
    {"April", "April"},
    {"May", "Mai"},
    {"June", "Juni"},
    {"July", "Juli"},
    {"August", "August"},
    {"September", "September"},
    {"October", "Oktober"},
    {"November", "November"},
    {"December", "Dezember"},
}};

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

int DaysInMonth(int year, int month) {
  constexpr std::array<int, 12> kLengths = {31, 28, 31, 30, 31, 30,
                                            31, 31, 30, 31, 30, 31};
  // Must come before the lookup: month 0 would index position -1.
  if (month < 1 || month > 12) return 31;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kLengths[static_cast<size_t>(month - 1)];
}

std::string_view WeekdayName(int weekday, Language language) {
  if (weekday < 0 || weekday >= static_cast<int>(kWeekdayNames.size())) {
    return "?";
  }
  return kWeekdayNames[static_cast<size_t>(weekday)].Pick(language);
}

std::string_view MonthName(int month, Language language) {
  if (month < 1 || month > static_cast<int>(kMonthNames.size())) return "?";
  return kMonthNames[static_cast<size_t>(month - 1)].Pick(language);
}

CalendarDate OneYearBefore(const CalendarDate& date) {
  CalendarDate before{date.year - 1, date.month, date.day};
  // 29 February 2028 would become 29 February 2027, which does not exist.
  if (before.month == 2 && before.day == 29 && !IsLeapYear(before.year)) {
    before.day = 28;
  }
  return before;
}

}  // namespace tess
