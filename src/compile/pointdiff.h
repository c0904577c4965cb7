// Pointdiffs: difference files in the nodediff form that turn the newest
// older 3D and 4D lists into the new ones, so that receivers who hold the
// older list need not fetch the whole new one.
//
// The matching is a line-by-line heuristic, not a minimal difference: for
// each new line it scans a window of 80 lines of the older list, with
// special rules for the bare comment lines ";" and ";S" that occur many
// times in a pointlist.  Whatever it pairs, the pointdiff it writes always
// turns the older list into the new one exactly.
//
// THE POINTDIFF FORMAT (text lines ended by CR LF)
//
//   line  | text
//   ------+----------------------------------------------------------------
//   1     | the first line (header) of the older list, unchanged
//   2     | "D1"   (drop the older header)
//   3     | "A1"   (add one line, the next one)
//   4     | the first line (header) of the new list
//   5...  | commands in list order, one letter glued to a decimal count n
//         | without leading zeros:
//         |   "Cn"  copy the next n lines of the older list
//         |   "Dn"  skip the next n lines of the older list
//         |   "An"  insert the n lines that follow this command as they are
//
// Between two copies a "D" comes before an "A".  Counts are never 0.
// Names: ListDir + Diff3DName (or Diff4DName) + "." + day-number text, made
// from the older list ListDir + List3DName (List4DName) + "." + the
// previous day number in three digits.

#ifndef TESSLINE_COMPILE_POINTDIFF_H_
#define TESSLINE_COMPILE_POINTDIFF_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compile/publication_day.h"
#include "context/context.h"
#include "platform/text_file.h"

namespace tess {

// How far ahead of the scan position an older line may lie to be paired.
inline constexpr uint32_t kDiffScanWindow = 80;
// The block table holds this many blocks; lines behind the last block are
// written as deleted and added.
inline constexpr size_t kMaxDiffBlocks = 1000;

// Which list a pointdiff is made for; each kind has its own rules for
// pairing the lines ";" and ";S" in the scan.
//   k3D: ";S" is refused when it is not the first line scanned and lies at
//        or behind the new line's number; ";" only as the first line
//        scanned.
//   k4D: ";S" is refused when it lies at or behind the new line's number;
//        ";" only among the first three lines scanned.
enum class RefusalRules { k3D, k4D };

// One run of equal consecutive lines, as line numbers counted from 1 (line
// 1 is the header).  Line numbers are 32 bits wide, so lists of any
// practical length are handled.
struct DiffBlock {
  uint32_t newStart = 0;
  uint32_t newEnd = 0;
  uint32_t oldStart = 0;
  uint32_t oldEnd = 0;
};

// Pairs the lines of `newList` with those of `oldList` (headers excluded;
// both headers are taken as paired).  The blocks come in list order, never
// overlap, and cover equal lines only; at most kMaxDiffBlocks of them.
std::vector<DiffBlock> MatchLists(const std::vector<std::string_view>& oldList,
                                  const std::vector<std::string_view>& newList,
                                  RefusalRules rules);

// Every line of the pointdiff for the given blocks (from MatchLists), the
// four opening lines included.  Both lists must hold at least their header.
std::vector<std::string> EmitPointdiff(
    const std::vector<std::string_view>& oldList,
    const std::vector<std::string_view>& newList,
    const std::vector<DiffBlock>& blocks);

// The day number of the list the pointdiffs start from: among the 3D
// lists of ListDir (the day files of ListDir + List3DName but day 0,
// day_files.h) the one whose header line carries the latest publication
// date before `day`'s, less than a year back; nullopt when there is none.
// Lists without a date in their header never count.  A candidate whose header
// cannot be read is logged and gives nullopt: the one before it might be taken
// for last week's.
std::optional<int> FindPreviousDay(const Context& context,
                                   const PublicationDay& day);

// A list read once, for the figures and the pointdiffs alike: where it
// is, and its lines or the error that kept them from being read.  An
// empty path: there is no such list, and nothing was read.
struct ListText {
  std::string path;
  int error = 0;
  TextLines lines;
};
ListText ReadListText(FileSystem& files, std::string path);

// One pointdiff worked out while its two lists are at hand, so that they
// can go before the next lists are read; it holds no view into them.
struct PreparedPointdiff {
  // Where the older list is ("" when there is none), the error that kept
  // it from being read, and whether it has no line.
  std::string previousPath;
  int previousError = 0;
  bool previousEmpty = true;
  // The same for the new list.
  std::string currentPath;
  int currentError = 0;
  bool currentEmpty = true;
  // Every line of the pointdiff, when both lists were read and have lines.
  std::vector<std::string> lines;
};

// Works out the pointdiff from `previous`, the list ListDir + base + "."
// + the previous day number (three digits), to `current`, the list
// ListDir + base + "." + the day's number text, both as read by the
// caller.
PreparedPointdiff PreparePointdiff(RefusalRules rules, const ListText& previous,
                                   const ListText& current);

// Writes one pointdiff: ListDir + diffName + "." + day.dayText.  Logs its
// "Creating" line first.  A missing older list skips it without another
// word; one that cannot be read is logged; a new list that cannot be read
// or has no line, or a pointdiff that cannot be written, is logged as a
// warning.  The file appears under its name only when complete.  True
// when the pointdiff was written.
[[nodiscard]] bool BuildPointdiff(const Context& context,
                                  const std::string& diffName,
                                  const PublicationDay& day, RefusalRules rules,
                                  const PreparedPointdiff& diff);

}  // namespace tess

#endif  // TESSLINE_COMPILE_POINTDIFF_H_
