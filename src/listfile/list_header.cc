/*
 * Writes the header line of a list and reads the date and CRC back out of one. HeaderWithName
 * joins the parts for both writing and measuring: HeaderNameRoom measures the line with an empty
 * name and the widest CRC, and HeaderLine cuts the name to what is left. Reading does not rely on
 * that layout. FindDateText splits the text into words and looks around each month name, and
 * FindHeaderCrc takes what follows the last colon, so headers worded differently are understood
 * too.
 */
#include "listfile/list_header.h"

#include <string>
#include <vector>

#include "util/dates.h"
#include "util/text.h"

namespace tess {

namespace {

constexpr std::string_view kHeaderLead = ";A ";
constexpr Localized kHeaderTitle = {" Pointlist for ", " Pointliste fuer "};
constexpr Localized kHeaderDayNumber = {" -- Day number ", " -- Tag-Nummer "};
constexpr std::string_view kHeaderCrcLead = " : ";
// The widest CRC, so that the room for the name does not change from week
// to week.
constexpr std::string_view kWidestCrc = "65535";
// Also the limit in FindHeaderCrc above which a field of digits cannot be a CRC.
constexpr size_t kLongestCrcText = kWidestCrc.size();
constexpr uint32_t kLargestCrc = 0xFFFF;

// With the upper bound this makes a year exactly four digits: "98" is read as the number 98 and
// refused by Checked.
constexpr int kSmallestYear = 1000;
constexpr int kLargestYear = 9999;
constexpr int kMonths = 12;

std::string HeaderWithName(std::string_view listName, const CalendarDate& date,
                           std::string_view dayText, Language language,
                           std::string_view crcText) {
  std::string line(kHeaderLead);
  line.append(listName);
  line.append(kHeaderTitle.Pick(language));
  line.append(HeaderDateText(date, language));
  line.append(kHeaderDayNumber.Pick(language));
  line.append(dayText);
  line.append(kHeaderCrcLead);
  line.append(crcText);
  return line;
}

// The words of a text: runs of bytes other than blanks and tabs.
std::vector<std::string_view> WordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

// 1..12 for a month name of either language, 0 otherwise.
int MonthOfName(std::string_view word) {
  // Both sides are brought to upper case, so "MARCH" and "march" match alike. The whole word must
  // match: "May," with its comma is no month.
  const std::string upper = UpperCase(word);
  for (int month = 1; month <= kMonths; ++month) {
    if (upper == UpperCase(MonthName(month, Language::kEnglish)) ||
        upper == UpperCase(MonthName(month, Language::kGerman))) {
      return month;
    }
  }
  return 0;
}

// The value of a word of digits followed by exactly `ending` ("" for none);
// -1 for any other word.
int NumberWord(std::string_view word, std::string_view ending) {
  // A word must be longer than its ending, so a lone "," is no number. For "3," with the ending
  // "," the digits left are "3".
  if (word.size() <= ending.size() ||
      word.substr(word.size() - ending.size()) != ending) {
    return -1;
  }
  const std::string_view digits = word.substr(0, word.size() - ending.size());
  if (digits.size() > 4) return -1;
  const DigitRun run = ReadDigits(digits, 9999);
  // -1 rather than 0 marks a failure because "0," is a valid number word; its day 0 is refused
  // later by Checked.
  return run.length == digits.size() ? static_cast<int>(run.value) : -1;
}

// The month is not checked here and must be 1..12, which MonthOfName ensures. DaysInMonth decides
// on leap years: February 29 passes for 2028 and fails for 2027.
std::optional<CalendarDate> Checked(int year, int month, int day) {
  if (year < kSmallestYear || year > kLargestYear || day < 1 ||
      day > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  return CalendarDate{year, month, day};
}

}  // namespace

std::string HeaderDateText(const CalendarDate& date, Language language) {
  const std::string_view weekday =
      WeekdayName(WeekdayOf(date.year, date.month, date.day), language);
  const std::string_view month = MonthName(date.month, language);
  const std::string dd = ZeroPadded(date.day, 2);
  const std::string yyyy = ZeroPadded(date.year, 4);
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

size_t HeaderNameRoom(const CalendarDate& date, std::string_view dayText,
                      Language language) {
  // For June 5, 1998 in English with day text "156" the fixed part is 65 characters: 3 of lead, 57
  // from the title to the last colon and its blank, 5 of CRC. Of 255 that leaves 190 for the name.
  const size_t fixed =
      HeaderWithName("", date, dayText, language, kWidestCrc).size();
  // The sizes are unsigned, so without this test a fixed part over the limit, as from a very long
  // day text, would wrap to a huge room.
  return fixed < kMaxTextLength ? kMaxTextLength - fixed : 0;
}

std::string HeaderLine(std::string_view listName, const CalendarDate& date,
                       std::string_view dayText, Language language,
                       uint16_t crc) {
  // The day number and the CRC stay whole: readers check the list by them.
  return HeaderWithName(
      listName.substr(0, HeaderNameRoom(date, dayText, language)), date,
      dayText, language, std::to_string(crc));
}

std::optional<CalendarDate> FindDateText(std::string_view text) {
  const std::vector<std::string_view> words = WordsOf(text);
  for (size_t i = 0; i < words.size(); ++i) {
    const int month = MonthOfName(words[i]);
    // A month name without a valid date around it does not end the search: in "May Pointlist for
    // Friday, June 05, 1998" the word "May" has no day beside it, and the loop goes on to "June".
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

std::optional<uint32_t> FindHeaderCrc(std::string_view header) {
  // The last colon counts, so a colon in the list name does no harm; in "123 : none" the 123 is
  // not taken.
  const size_t colon = header.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view field = header.substr(colon + 1);
  const size_t first = field.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  field = field.substr(first, field.find_last_not_of(" \t") - first + 1);
  const DigitRun run = ReadDigits(field, UINT32_MAX);
  // The field must be digits throughout: "12 3" and "-1" give nullopt, as if the header had no
  // CRC.
  if (run.length != field.size()) return std::nullopt;
  // Length is judged before value: "000000" has six digits and becomes 65536, though its value is
  // 0. Five digits such as "99999" are returned as they are, and a caller sees from any value
  // above 65535 that no CRC can match.
  return field.size() > kLongestCrcText ? kLargestCrc + 1
                                        : static_cast<uint32_t>(run.value);
}

}  // namespace tess
