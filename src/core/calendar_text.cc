/*
 * Gives weekday and month names in English and German, counts the days of a month and finds a date
 * in a line of text. FindDateText splits the text into words, takes each month name as an anchor
 * and reads day and year from its neighbours; Checked then lets through only dates that exist. The
 * month table serves both output and reading, so a changed spelling also changes what is
 * recognised.
 */
#include "core/calendar_text.h"

#include <array>
#include <string>
#include <vector>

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

// The lower bound refuses shortened years: "98" reads as the number 98 and fails here.
constexpr int kSmallestYear = 1000;
constexpr int kLargestYear = 9999;

bool IsLeapYear(int year) {
  // Full centuries are leap years only when divisible by 400: 2000 is one, 1900 is not.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The words of a text: runs of bytes other than blanks and tabs.
std::vector<std::string_view> WordsOf(std::string_view text) {
  // The words are views into `text` and must not outlive it.
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
    // Blanks at the end of the text leave `start` at its end; the test keeps an empty word out.
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

// 1..12 for a month name of either language, 0 otherwise.
int MonthOfName(std::string_view word) {
  const std::string upper = UpperCase(word);
  for (size_t i = 0; i < kMonthNames.size(); ++i) {
    if (upper == UpperCase(kMonthNames[i].english) ||
        upper == UpperCase(kMonthNames[i].german)) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

// The value of a word of digits followed by exactly `ending` ("" for none);
// -1 for any other word.
int NumberWord(std::string_view word, std::string_view ending) {
  // With <= a word that is nothing but the ending, such as ",", is refused, so at least one digit
  // remains. "05." with the ending "." leaves "05" and gives 5.
  if (word.size() <= ending.size() ||
      word.substr(word.size() - ending.size()) != ending) {
    return -1;
  }
  const std::string_view digits = word.substr(0, word.size() - ending.size());
  // Four digits at most also keep `value` from overflowing.
  if (digits.size() > 4) return -1;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The month is not checked here, and DaysInMonth answers 31 for one out of range; callers must
// pass 1..12, as FindDateText does by skipping 0.
std::optional<CalendarDate> Checked(int year, int month, int day) {
  if (year < kSmallestYear || year > kLargestYear || day < 1 ||
      day > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  return CalendarDate{year, month, day};
}

}  // namespace

int DaysInMonth(int year, int month) {
  constexpr std::array<int, 12> kLengths = {31, 28, 31, 30, 31, 30,
                                            31, 31, 30, 31, 30, 31};
  // Must come before the table lookup, which would otherwise run outside the array.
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

std::optional<CalendarDate> FindDateText(std::string_view text) {
  const std::vector<std::string_view> words = WordsOf(text);
  for (size_t i = 0; i < words.size(); ++i) {
    const int month = MonthOfName(words[i]);
    // A month name without a valid date around it does not end the search; a later one may still
    // succeed.
    if (month == 0) continue;
    // "January 3, 1997"
    if (i + 2 < words.size()) {
      const int day = NumberWord(words[i + 1], ",");
      const int year = NumberWord(words[i + 2], "");
      if (day >= 0 && year >= 0) {
        if (auto date = Checked(year, month, day)) return date;
      }
    }
    // "05. Juni 1998"
    if (i >= 1 && i + 1 < words.size()) {
      const int day = NumberWord(words[i - 1], ".");
      const int year = NumberWord(words[i + 1], "");
      if (day >= 0 && year >= 0) {
        if (auto date = Checked(year, month, day)) return date;
      }
    }
  }
  return std::nullopt;
}

CalendarDate OneYearBefore(const CalendarDate& date) {
  CalendarDate before{date.year - 1, date.month, date.day};
  // 29 February is the one date that can be missing a year earlier.
  if (before.month == 2 && before.day == 29 && !IsLeapYear(before.year)) {
    before.day = 28;
  }
  return before;
}

}  // namespace tess
