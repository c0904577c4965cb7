// The header line of a list: the first line of every pointlist this
// program writes, and of the nodelists it reads, carrying the date the list
// is published for, its day number and the CRC of the rest of the list.
// The program writes it in this form:
//
//   ";A " + ListName + " Pointlist for " + date text +
//       " -- Day number " + day-number text + " : " + CRC
//   ";A " + ListName + " Pointliste fuer " + date text +
//       " -- Tag-Nummer " + day-number text + " : " + CRC
//
//   date text   "Friday, June 05, 1998" / "Freitag, den 05. Juni 1998"
//
// and reads back its date and its CRC, from its own lists, older ones and
// nodelists alike:
//
//   ";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003 :
//   02616"
//
// The day-number text is that of the list's name (day_files.h); the CRC
// (list_crc.h) is written in decimal.

#ifndef TESSLINE_LISTFILE_LIST_HEADER_H_
#define TESSLINE_LISTFILE_LIST_HEADER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/calendar_text.h"
#include "util/language.h"

namespace tess {

// The date text of `date` in the given language, its weekday included.
std::string HeaderDateText(const CalendarDate& date, Language language);

// How many characters of ListName fit into the header line of the day
// beside its date, day number and a CRC of five digits.
size_t HeaderNameRoom(const CalendarDate& date, std::string_view dayText,
                      Language language);

// The header line, in the given language.  ListName is cut to
// HeaderNameRoom, so the line never passes 255 characters and always ends
// in its day number and CRC.
std::string HeaderLine(std::string_view listName, const CalendarDate& date,
                       std::string_view dayText, Language language,
                       uint16_t crc);

// The first date written in `text` in one of the two forms of the date
// text, month names in either language and any letter case, the day with
// or without its leading zero: "<month> <d>, <yyyy>" or "<d>. <month>
// <yyyy>".  nullopt when there is none or its day does not exist in its
// month.
std::optional<CalendarDate> FindDateText(std::string_view text);

// The CRC a header line ends in: the decimal number behind its last ':',
// blanks and tabs around it allowed.  nullopt when there is none (a
// hand-made list); a value above 65535 for a field of digits that cannot be
// a CRC (more than five digits, or too large).
std::optional<uint32_t> FindHeaderCrc(std::string_view header);

}  // namespace tess

#endif  // TESSLINE_LISTFILE_LIST_HEADER_H_
