// The error codes the checks of an update can find, one row each in
// kErrorCodes: the bit that marks the code in a line's ErrorSet, its
// number (the "ER#nn" of replies, log lines and stored copies), the ERRMSG
// code character that replaces its text in the configuration, and its
// built-in text in English and German.  Everything else is derived from
// the table: the error entries of the reply texts (core/reply_texts.h),
// which ERRMSG code replaces which of them, the error name of a stored
// copy, the log line of a failed check and the order of the error lines
// in a reply (bit order).
//
// Adding a check: give ErrorBit the next bit, append its row to
// kErrorCodes (the next number, an ERRMSG code character no other reply
// text uses: "F" is the next free one, and a text in both languages that
// begins "ER#nn - "), set the bit in update/segment_checks.cc and name
// the new code among the ERRMSG codes of README and the manual page.  The
// compile-time checks below (and in core/reply_texts.cc) refuse a row out
// of bit order, a number that does not rise, an ERRMSG character another
// entry has, and a text that names another number.

#ifndef TESSLINE_CONTEXT_ERROR_CODES_H_
#define TESSLINE_CONTEXT_ERROR_CODES_H_

#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>

#include "util/language.h"

namespace tess {

// The error codes of one line, one bit each.
using ErrorSet = uint16_t;
enum ErrorBit : ErrorSet {
  kErrPassword = 1u << 0,
  kErrNoHostEntry = 1u << 1,
  kErrFakenet = 1u << 2,
  kErrNodeNumber = 1u << 3,
  kErrPhone = 1u << 4,
  kErrSpeed = 1u << 5,
  kErrNodelistData = 1u << 6,
  kErrNotListed = 1u << 7,
  kErrPointNumber = 1u << 8,
  kErrPointPhone = 1u << 9,
  kErrNoNodelist = 1u << 10,
};

struct ErrorCode {
  ErrorBit bit;
  int number;       // ER#nn
  char errmsgCode;  // upper case, as the configuration compares it
  Localized text;   // built in; ERRMSG lines may replace it
};

// In bit order: row k holds bit 2^k.
inline constexpr ErrorCode kErrorCodes[] = {
    {kErrPassword,
     2,
     '2',
     {"ER#02 - invalid or missing password !", "ER#02 - Passwort-Fehler !"}},
    {kErrNoHostEntry,
     3,
     '3',
     {"ER#03 - invalid or missing \"Host,\"-entry !",
      "ER#03 - falscher oder fehlender Host/Region-Eintrag !"}},
    {kErrFakenet,
     4,
     '4',
     {"ER#04 - invalid or missing fakenet no. !",
      "ER#04 - falsche oder fehlende Fakenet-Nummer !"}},
    {kErrNodeNumber,
     5,
     '5',
     {"ER#05 - invalid or missing node no., please use \",<net>/<node>,\" "
      "format !",
      "ER#05 - falsche oder fehlende Nodenummer !"}},
    {kErrPhone,
     6,
     '6',
     {"ER#06 - invalid or missing phone no. !",
      "ER#06 - falsche oder fehlende Rufnummer !"}},
    {kErrSpeed,
     7,
     '7',
     {"ER#07 - invalid or missing baud rate !",
      "ER#07 - falsche oder fehlende Baud-Rate !"}},
    {kErrNodelistData,
     8,
     '8',
     {"ER#08 - invalid or missing sysop name or phone no. !",
      "ER#08 - falsche oder fehlende SysOp-Name/Rufnummer nach "
      "Nodelist-Abgleich !"}},
    {kErrNotListed,
     9,
     '9',
     {"ER#09 - You are not listed !", "ER#09 - Du bist gar nicht gelistet !"}},
    {kErrPointNumber,
     10,
     'A',
     {"ER#10 - invalid or missing point no. !",
      "ER#10 - falsche oder fehlende Pointnummer !"}},
    {kErrPointPhone,
     11,
     'B',
     {"ER#11 - invalid or missing phone no. of point with own bbs !",
      "ER#11 - falsche oder fehlende Rufnummer eines Points mit eigener "
      "BBS !"}},
    {kErrNoNodelist,
     12,
     'C',
     {"ER#12 - nodelist not found !", "ER#12 - Nodeliste nicht gefunden !"}},
};

inline constexpr int kErrorBitCount = static_cast<int>(std::size(kErrorCodes));

// The row of kErrorCodes that holds `bit`.
constexpr int ErrorIndex(ErrorBit bit) {
  return std::countr_zero(static_cast<unsigned>(bit));
}

namespace error_codes_internal {

constexpr bool NamesNumber(std::string_view text, int number) {
  return text.size() > 5 && text.substr(0, 3) == "ER#" &&
         text[3] == '0' + number / 10 && text[4] == '0' + number % 10;
}

constexpr bool RowsAgree() {
  for (int k = 0; k < kErrorBitCount; ++k) {
    const ErrorCode& code = kErrorCodes[k];
    if (code.bit != (1u << k)) return false;
    if (k > 0 && code.number <= kErrorCodes[k - 1].number) return false;
    if (code.number < 0 || code.number > 99) return false;
    const char c = code.errmsgCode;
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
    if (!NamesNumber(code.text.english, code.number) ||
        !NamesNumber(code.text.german, code.number)) {
      return false;
    }
    for (int other = 0; other < k; ++other) {
      if (kErrorCodes[other].errmsgCode == code.errmsgCode) return false;
    }
  }
  return true;
}

}  // namespace error_codes_internal

static_assert(kErrorBitCount <= std::numeric_limits<ErrorSet>::digits,
              "every error code needs its own bit of ErrorSet");
static_assert(error_codes_internal::RowsAgree(),
              "kErrorCodes: row k holds bit 2^k, numbers rise, ERRMSG codes "
              "are upper case and differ, each text begins with its ER#nn");

}  // namespace tess

#endif  // TESSLINE_CONTEXT_ERROR_CODES_H_
