#include "compile/publication_day.h"

#include <array>

#include "core/dates.h"
#include "core/settings.h"
#include "core/text.h"

namespace tess {

namespace {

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

constexpr int kDayTextWidth = 3;

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int MonthLength(int year, int month) {
  constexpr std::array<int, 12> kLengths = {31, 28, 31, 30, 31, 30,
                                            31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;  // a clock gone astray
  if (month == 2 && IsLeapYear(year)) return 29;
  return kLengths[static_cast<size_t>(month - 1)];
}

// A clock reading outside the calendar would index past the name tables.
std::string_view NameOf(const Localized* names, int count, int index,
                        Language language) {
  if (index < 0 || index >= count) return "?";
  return names[index].Pick(language);
}

}  // namespace

PublicationDay ComputePublicationDay(const LocalTime& today, int publishDay) {
  PublicationDay result;
  result.year = today.year;
  result.month = today.month;
  result.day = today.day;
  if (publishDay >= 0 && publishDay < kNoPublishDay) {
    // At most six steps: the seventh day always has the wanted weekday.
    for (int step = 0; step < 7 && WeekdayOf(result.year, result.month,
                                             result.day) != publishDay;
         ++step) {
      ++result.day;
      if (result.day > MonthLength(result.year, result.month)) {
        result.day = 1;
        if (++result.month > 12) {
          result.month = 1;
          ++result.year;
        }
      }
    }
  }
  result.weekday = WeekdayOf(result.year, result.month, result.day);
  result.dayNumber = DayNumber(result.year, result.month, result.day) -
                     DayNumber(result.year, 1, 1) + 1;
  result.dayText = ZeroPadded(result.dayNumber, kDayTextWidth);
  return result;
}

std::string PublicationDateText(const PublicationDay& day, Language language) {
  const std::string_view weekday =
      NameOf(kWeekdayNames.data(), kWeekdayNames.size(), day.weekday, language);
  const std::string_view month =
      NameOf(kMonthNames.data(), kMonthNames.size(), day.month - 1, language);
  const std::string dd = ZeroPadded(day.day, 2);
  const std::string yyyy = ZeroPadded(day.year, 4);
  std::string text(weekday);
  if (language == Language::kGerman) {
    text += ", den " + dd + ". ";
    text += month;
    text += " " + yyyy;
  } else {
    text += ", ";
    text += month;
    text += " " + dd + ", " + yyyy;
  }
  return text;
}

}  // namespace tess
