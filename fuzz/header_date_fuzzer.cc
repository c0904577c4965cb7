// The date reader of header lines: whatever the text, a date it finds
// exists in the calendar; and a date written in either form in front of
// any text is the one found.
//
// Input: three bytes pick a date (year 1000..9999, month, day) and the
// form, the rest is the text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "listfile/list_header.h"
#include "util/calendar_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tess;
  const std::string_view text = InputText(data, size);
  const std::optional<CalendarDate> any = FindDateText(text);
  if (any) {
    Require(any->year >= 1000 && any->year <= 9999 && any->month >= 1 &&
                any->month <= 12 && any->day >= 1 &&
                any->day <= DaysInMonth(any->year, any->month),
            "a date found exists");
  }

  if (size < 3) return 0;
  CalendarDate date;
  date.year = 1000 + (data[0] | (data[1] & 0x1f) << 8) % 9000;
  date.month = 1 + (data[1] >> 5 | (data[2] & 1) << 3) % 12;
  date.day = 1 + (data[2] >> 1) % DaysInMonth(date.year, date.month);
  const bool german = (data[2] & 0x80) != 0;
  const bool leadingZero = (data[1] & 0x20) != 0;
  std::string dayText = std::to_string(date.day);
  if (leadingZero && dayText.size() == 1) dayText = "0" + dayText;
  const std::string monthText(
      MonthName(date.month, german ? Language::kGerman : Language::kEnglish));
  const std::string written =
      german ? dayText + ". " + monthText + " " + std::to_string(date.year)
             : monthText + " " + dayText + ", " + std::to_string(date.year);
  const std::optional<CalendarDate> found =
      FindDateText(written + " " + std::string(text.substr(3)));
  Require(found == date, "a date written in front is the one found");
  return 0;
}
