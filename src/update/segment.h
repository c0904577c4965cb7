// A boss's pointlist segment as the update processing holds it: one
// SegmentLine per recognised line of the update file, and the error codes
// found in each line as bits of an ErrorSet.

#ifndef TESSLINE_UPDATE_SEGMENT_H_
#define TESSLINE_UPDATE_SEGMENT_H_

#include <cstdint>
#include <string>

#include "core/language.h"
#include "core/reply_texts.h"

namespace tess {

inline constexpr size_t kMaxSegmentLines = 500;

enum SegmentLineKind : uint8_t {
  kPointLine = 0,
  kHostLine = 1,
  kRegionLine = 2,
};

// The error codes of one line; bit 2^k is code ER#(k + 2) and has reply
// text entry k + 2.
using ErrorSet = uint16_t;
enum ErrorBit : ErrorSet {
  kErrPassword = 0x001,       // ER#02
  kErrNoHostEntry = 0x002,    // ER#03
  kErrFakenet = 0x004,        // ER#04
  kErrNodeNumber = 0x008,     // ER#05
  kErrPhone = 0x010,          // ER#06
  kErrSpeed = 0x020,          // ER#07
  kErrNodelistData = 0x040,   // ER#08
  kErrNotListed = 0x080,      // ER#09
  kErrPointNumber = 0x100,    // ER#10
  kErrPointPhone = 0x200,     // ER#11
  kErrNoNodelist = 0x400,     // ER#12
};
inline constexpr int kErrorBitCount = 11;

// Field widths of a SegmentLine.
inline constexpr size_t kNumberWidth = 20;
inline constexpr size_t kSystemNameWidth = 60;
inline constexpr size_t kLocationWidth = 60;
inline constexpr size_t kSysopNameWidth = 60;
inline constexpr size_t kPhoneWidth = 30;
inline constexpr size_t kSpeedWidth = 6;
inline constexpr size_t kFlagsWidth = 80;

struct SegmentLine {
  uint8_t kind = kPointLine;
  ErrorSet errors = 0;
  std::string number;      // fakenet number, or point number
  std::string systemName;  // on a HOST source's host line: <net>/<node>
  std::string location;
  std::string sysopName;   // blanks written as "_"
  std::string phone;
  std::string speed;
  std::string flags;       // everything behind the speed, commas included
};

// "Kein Fehler" for the empty set (in both languages); otherwise the reply
// text of the highest bit, in `language`.
std::string ErrorName(ErrorSet errors, const ReplyTexts& texts,
                      Language language);

}  // namespace tess

#endif  // TESSLINE_UPDATE_SEGMENT_H_
