// The pointdiff against a receiver applying it: whatever the two lists,
// the blocks MatchLists pairs must be runs of equal lines in order, and
// the pointdiff EmitPointdiff writes must turn the older list into the new
// one exactly, in well-formed commands.
//
// Input: the first byte picks the 3D or 4D rules.  The text behind it is
// either the older list, a line "%%%" and the new list, or (without such a
// line) one list whose lines say by their first character where they go:
// "-" older list only, "+" new list only, anything else both (the
// character is kept then).  A list without lines gets a header line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compile/pointdiff.h"
#include "fuzz/fuzz_support.h"

namespace tess {
namespace {

using Lines = std::vector<std::string>;

// A command line "C", "D" or "A" with a count: nullopt for anything else,
// a count of 0 or one with leading zeros.
std::optional<size_t> CommandCount(const std::string& line) {
  if (line.size() < 2 || line.size() > 10 || line[1] == '0') {
    return std::nullopt;
  }
  size_t count = 0;
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] < '0' || line[i] > '9') return std::nullopt;
    count = count * 10 + static_cast<size_t>(line[i] - '0');
  }
  return count;
}

// The list a receiver of `diff` makes from `oldList`; nullopt when the
// pointdiff does not fit the list or breaks its form.
std::optional<Lines> ApplyPointdiff(const Lines& oldList, const Lines& newList,
                                    const Lines& diff) {
  // The older header, its deletion and the new header in front.
  if (diff.size() < 4 || diff[0] != oldList[0] || diff[1] != "D1" ||
      diff[2] != "A1" || diff[3] != newList[0]) {
    return std::nullopt;
  }
  Lines result = {diff[3]};
  size_t old = 1;
  char previous = 0;
  for (size_t i = 4; i < diff.size(); ++i) {
    const std::optional<size_t> count = CommandCount(diff[i]);
    if (!count) return std::nullopt;
    const char command = diff[i][0];
    // Between copies a deletion comes before an addition.
    if (command == 'D' && previous == 'A') return std::nullopt;
    previous = command;
    switch (command) {
      case 'C':
        if (*count > oldList.size() - old) return std::nullopt;
        result.insert(result.end(), oldList.begin() + old,
                      oldList.begin() + old + *count);
        old += *count;
        break;
      case 'D':
        if (*count > oldList.size() - old) return std::nullopt;
        old += *count;
        break;
      case 'A':
        if (*count > diff.size() - i - 1) return std::nullopt;
        result.insert(result.end(), diff.begin() + i + 1,
                      diff.begin() + i + 1 + *count);
        i += *count;
        break;
      default:
        return std::nullopt;
    }
  }
  if (old != oldList.size()) return std::nullopt;
  return result;
}

bool ValidBlocks(const Lines& oldList, const Lines& newList,
                 const std::vector<DiffBlock>& blocks) {
  if (blocks.size() > kMaxDiffBlocks) return false;
  uint32_t newEnd = 1;
  uint32_t oldEnd = 1;
  for (const DiffBlock& block : blocks) {
    if (block.newStart <= newEnd || block.oldStart <= oldEnd ||
        block.newEnd < block.newStart ||
        block.newEnd - block.newStart != block.oldEnd - block.oldStart ||
        block.newEnd > newList.size() || block.oldEnd > oldList.size()) {
      return false;
    }
    for (uint32_t i = 0; i <= block.newEnd - block.newStart; ++i) {
      if (newList[block.newStart + i - 1] != oldList[block.oldStart + i - 1]) {
        return false;
      }
    }
    newEnd = block.newEnd;
    oldEnd = block.oldEnd;
  }
  return true;
}

void SplitLists(const Lines& lines, Lines* oldList, Lines* newList) {
  size_t separator = 0;
  while (separator < lines.size() && lines[separator] != "%%%") ++separator;
  if (separator < lines.size()) {
    oldList->assign(lines.begin(), lines.begin() + separator);
    newList->assign(lines.begin() + separator + 1, lines.end());
  } else {
    for (const std::string& line : lines) {
      if (!line.empty() && line[0] == '-') {
        oldList->push_back(line.substr(1));
      } else if (!line.empty() && line[0] == '+') {
        newList->push_back(line.substr(1));
      } else {
        oldList->push_back(line);
        newList->push_back(line);
      }
    }
  }
  if (oldList->empty()) oldList->push_back(";A older header");
  if (newList->empty()) newList->push_back(";A new header");
}

}  // namespace
}  // namespace tess

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tess;
  if (size == 0) return 0;
  const RefusalRules rules =
      (data[0] & 1) != 0 ? RefusalRules::k4D : RefusalRules::k3D;
  Lines oldList;
  Lines newList;
  SplitLists(InputLines(data + 1, size - 1), &oldList, &newList);

  const std::vector<std::string_view> oldLines(oldList.begin(), oldList.end());
  const std::vector<std::string_view> newLines(newList.begin(), newList.end());
  const std::vector<DiffBlock> blocks = MatchLists(oldLines, newLines, rules);
  Require(ValidBlocks(oldList, newList, blocks),
          "the blocks are runs of equal lines in list order");
  const Lines diff = EmitPointdiff(oldLines, newLines, blocks);
  const std::optional<Lines> rebuilt = ApplyPointdiff(oldList, newList, diff);
  Require(rebuilt.has_value(), "the pointdiff is well formed and fits");
  Require(*rebuilt == newList, "the pointdiff gives the new list exactly");
  return 0;
}
