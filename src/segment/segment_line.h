// A line of a pointlist segment in nodelist form, as updates bring it and
// as stored copies and the lists keep it: a keyword, then seven fields
// separated by commas.
//
//   Host,<fakenet>,<net>/<node>,<location>,<sysop>,<phone>,<speed>,<flags>
//   Region,<fakenet>,<system>,<location>,<sysop>,<phone>,<speed>,<flags>
//   ,<point>,<system>,<location>,<sysop>,<phone>,<speed>,<flags>
//   Pvt,<point>,...   (also Point, Hold, Down: a point line with a keyword)
//   Boss,<zone>:<net>/<node>   (the head of a segment in the 4D form)
//
// Field splitting: the fields are filled in order, each up to the next
// comma; a field that no comma follows ends with the line, and the fields
// behind it stay empty.  Everything behind the seventh comma, commas
// included, is the flags field.  Letter case and blanks are kept.

#ifndef TESSLINE_SEGMENT_SEGMENT_LINE_H_
#define TESSLINE_SEGMENT_SEGMENT_LINE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "context/error_codes.h"

namespace tess {

enum class SegmentLineKind : uint8_t {
  kPoint,
  kHost,
  kRegion,
  kBoss,  // only until the checks turn it into its host line
};

// The keywords of segment lines, in the spelling stored copies and lists
// use whatever spelling an update wrote.
struct SegmentKeyword {
  std::string_view spelling;
  SegmentLineKind kind;
};
inline constexpr SegmentKeyword kSegmentKeywords[] = {
    {"", SegmentLineKind::kPoint},        {"Point", SegmentLineKind::kPoint},
    {"Pvt", SegmentLineKind::kPoint},     {"Hold", SegmentLineKind::kPoint},
    {"Down", SegmentLineKind::kPoint},    {"Host", SegmentLineKind::kHost},
    {"Region", SegmentLineKind::kRegion}, {"Boss", SegmentLineKind::kBoss},
};

// The table entry of a keyword: compared without regard to letter case
// (kIgnoreCase, for what bosses send) or exactly (kExact, for the files
// written here).  nullptr when the keyword is none of them.
enum class KeywordCase { kIgnoreCase, kExact };
const SegmentKeyword* FindSegmentKeyword(std::string_view keyword,
                                         KeywordCase match);

// Field widths of a SegmentLine.
inline constexpr size_t kNumberWidth = 20;
inline constexpr size_t kSystemNameWidth = 60;
inline constexpr size_t kLocationWidth = 60;
inline constexpr size_t kSysopNameWidth = 60;
inline constexpr size_t kPhoneWidth = 30;
inline constexpr size_t kSpeedWidth = 6;
inline constexpr size_t kFlagsWidth = 80;

// The eight fields of a line in nodelist form, pointing into the line.
struct NodelistFields {
  std::string_view keyword;
  std::string_view number;
  std::string_view systemName;
  std::string_view location;
  std::string_view sysopName;
  std::string_view phone;
  std::string_view speed;
  std::string_view flags;
};
NodelistFields SplitNodelistFields(std::string_view line);

struct SegmentLine {
  SegmentLineKind kind = SegmentLineKind::kPoint;
  ErrorSet errors = 0;     // the codes found in it (core/error_codes.h)
  std::string keyword;     // of a point line: "", "Point", "Pvt", ...
  std::string number;      // fakenet number, or point number
  std::string systemName;  // on a HOST source's host line: <net>/<node>;
                           // on a Boss line: the boss's address
  std::string location;
  std::string sysopName;  // blanks written as "_"
  std::string phone;
  std::string speed;
  std::string flags;  // everything behind the speed, commas included
};

// Turns every control character of the text but the tab into "?": a NUL
// would cut a reply short at the tosser, an ESC talk to a terminal.
void ReplaceControlCharacters(std::string& text);
// True when ReplaceControlCharacters would change the text.
bool HasControlCharacter(std::string_view text);

// The record of a line whose keyword has been found in the table; each
// field keeps the first characters up to its width.
SegmentLine MakeSegmentLine(std::string_view line,
                            const SegmentKeyword& keyword);

// The nodelist form of a record: its keyword in the table's spelling, then
// number, systemName, location, sysopName, phone, speed and flags joined
// by ","; a Boss line is "Boss," and its address.
std::string FormatSegmentLine(const SegmentLine& line);
// The same appended to `text`.
void AppendSegmentLine(const SegmentLine& line, std::string* text);

}  // namespace tess

#endif  // TESSLINE_SEGMENT_SEGMENT_LINE_H_
