// The nodelist index against a plain walk through the lines: for every
// address made of numbers the nodelist uses (and a few others), both must
// find the same entry line or both none.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "nodelist/nodelist_index.h"
#include "platform/text_file.h"

namespace tess {
namespace {

// A line of the nodelist read the slow way: nullopt for comments, lines
// without a comma and lines whose second field is not a number 0..65535.
struct WalkedEntry {
  std::string keyword;  // upper case
  uint16_t number = 0;
};

std::optional<WalkedEntry> ReadWalkedEntry(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    line.remove_prefix(1);
  }
  if (line.empty() || line.front() == ';') return std::nullopt;
  const size_t comma = line.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view number = line.substr(comma + 1);
  number = number.substr(0, number.find(','));
  if (number.empty() || number.size() > 5) return std::nullopt;
  uint32_t value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value > 65535) return std::nullopt;
  WalkedEntry entry;
  for (char c : line.substr(0, comma)) {
    entry.keyword += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  entry.number = static_cast<uint16_t>(value);
  return entry;
}

bool OpensNet(const WalkedEntry& entry) {
  return entry.keyword == "ZONE" || entry.keyword == "REGION" ||
         entry.keyword == "HOST";
}

// The first net line of the number in the zone asked for (in any zone when
// the list has no Zone lines or zone 0 is asked for), then node 0 itself or
// the first entry of the node's number up to the next net line.
std::optional<size_t> WalkingSearch(
    const std::vector<std::optional<WalkedEntry>>& entries,
    const NetAddress& address) {
  const bool hasZones = std::any_of(
      entries.begin(), entries.end(),
      [](const auto& entry) { return entry && entry->keyword == "ZONE"; });
  const bool anyZone = !hasZones || address.zone == 0;
  uint16_t zone = 0;
  size_t i = 0;
  for (;; ++i) {
    if (i == entries.size()) return std::nullopt;
    const std::optional<WalkedEntry>& entry = entries[i];
    if (!entry || !OpensNet(*entry)) continue;
    if (entry->keyword == "ZONE") zone = entry->number;
    if (entry->number == address.net && (anyZone || zone == address.zone)) {
      break;
    }
  }
  if (address.node == 0) return i;
  for (size_t j = i + 1; j < entries.size(); ++j) {
    const std::optional<WalkedEntry>& entry = entries[j];
    if (!entry) continue;
    if (OpensNet(*entry)) return std::nullopt;
    if (entry->number == address.node) return j;
  }
  return std::nullopt;
}

}  // namespace
}  // namespace tess

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tess;
  std::vector<std::string> lines = InputLines(data, size);
  std::vector<std::optional<WalkedEntry>> entries;
  // The numbers to combine into addresses: 0, 65535 and the first distinct
  // numbers of the nodelist's entries.
  std::vector<uint16_t> numbers = {0, 65535};
  for (const std::string& line : lines) {
    entries.push_back(ReadWalkedEntry(line));
    if (entries.back() && numbers.size() < 7 &&
        std::find(numbers.begin(), numbers.end(), entries.back()->number) ==
            numbers.end()) {
      numbers.push_back(entries.back()->number);
    }
  }
  // The index holds the text in one piece, cut in place as a nodelist file
  // is: the same lines as the reading line by line gives.
  const NodelistIndex index(CutTextLines(std::string(InputText(data, size))));
  Require(std::equal(index.lines().begin(), index.lines().end(), lines.begin(),
                     lines.end()),
          "the text cut in place gives the lines read one by one");
  for (uint16_t zone : numbers) {
    for (uint16_t net : numbers) {
      for (uint16_t node : numbers) {
        const NetAddress address{zone, net, node, 0};
        const std::string_view* found = index.FindEntry(address);
        const std::optional<size_t> expected = WalkingSearch(entries, address);
        Require(found == nullptr ? !expected.has_value()
                                 : expected.has_value() &&
                                       found == &index.lines()[*expected],
                "the index finds the entry the walk finds");
      }
    }
  }
  return 0;
}
