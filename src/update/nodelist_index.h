// The lines of one nodelist, held in memory with an index that finds a
// boss's line the way a reader walking the file from its top would:
//
//   1. The head is passed: every line that contains ";A" or ";S" anywhere,
//      and then the first line that contains neither.
//   2. The net line is the first later line whose first 15 characters
//      contain "Zone,", "Region," or "Host," followed by the net's decimal
//      text.  The test is on texts: net 24 is found in "Host,240," as well
//      as in "Host,24,", whichever comes first.
//   3. For node 0 the net line is the boss's line.  Otherwise the node line
//      is the first line behind the net line whose first 15 characters
//      contain "," + node text + ","; the search runs on past the end of
//      the net, up to the end of the file.
//
// The index answers in constant time per lookup and its size grows with the
// nodelist's: for the net search, each text that can follow one of the
// three keywords inside a window (every prefix of the digit run behind the
// keyword) maps to the first line that has it; for the node search, each
// digit run enclosed by commas inside a window maps to the ascending list of
// lines that have it.  Only texts that a 16-bit number can print as
// (no leading zero, at most 65535) are kept, since nothing else is looked
// up.

#ifndef TESSLINE_UPDATE_NODELIST_INDEX_H_
#define TESSLINE_UPDATE_NODELIST_INDEX_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tess {

// Only this many leading characters of a line are searched for the zone,
// region, host and node numbers.
inline constexpr size_t kNodelistWindow = 15;

class NodelistIndex {
 public:
  explicit NodelistIndex(std::vector<std::string> lines);

  // The boss's line for net/node (see above); nullptr when the boss is not
  // listed.  The pointer stays valid as long as the index.
  const std::string* FindBossLine(uint16_t net, uint16_t node) const;

  // The nodelist's lines as read.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  // net text (as its value) -> first line that holds it behind a keyword
  std::unordered_map<uint16_t, uint32_t> netLines_;
  // node text (as its value) -> ascending lines that hold ",<node>,"
  std::unordered_map<uint16_t, std::vector<uint32_t>> nodeLines_;
};

}  // namespace tess

#endif  // TESSLINE_UPDATE_NODELIST_INDEX_H_
