/*
 * Turns the lines of a nodelist into one array of entries sorted by key and answers address
 * lookups from it. The constructor walks the lines once, counts the net lines in file order and
 * files each node under the net opened last; two hash maps lead from the numbers of an address to
 * that count. Find serves both FindEntry, which also needs the kept lines, and StandingOf, which
 * needs only the entries.
 */
#include "nodelist/nodelist_index.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/name_match.h"
#include "platform/text_file.h"
#include "util/text.h"

namespace tess {

namespace {

constexpr uint32_t kLargestNumber = 65535;
constexpr size_t kLongestNumberText = 5;

enum class ListEntryKind { kZone, kNet, kNode };

struct Entry {
  ListEntryKind kind;
  uint16_t number;
  bool down = false;
};

// The net's count sits above the 16 node bits, so sorting by key keeps a net's entries together
// with node 0 in front: net 3, node 5 gives 3 * 65536 + 5 = 196613.
uint64_t EntryKey(uint32_t net, uint16_t node) {
  return static_cast<uint64_t>(net) << 16 | node;
}

// The number of a field that is a decimal whole number of at most 65535.
std::optional<uint16_t> NumberField(std::string_view field) {
  if (field.empty() || field.size() > kLongestNumberText) return std::nullopt;
  const DigitRun run = ReadDigits(field, kLargestNumber);
  // A digit run shorter than the field means that something else follows, as in "24a".
  if (run.length != field.size() || run.aboveLimit) return std::nullopt;
  return static_cast<uint16_t>(run.value);
}

std::optional<Entry> ReadEntry(std::string_view line) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line[start] == ';') {
    return std::nullopt;
  }
  line.remove_prefix(start);
  const size_t first = line.find(',');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = line.find(',', first + 1);
  // Without a second comma `second` is npos and the count becomes huge; substr then stops at the
  // line's end, so "Host,240" still gives 240.
  const std::optional<uint16_t> number =
      NumberField(line.substr(first + 1, second - first - 1));
  if (!number) return std::nullopt;
  const std::string_view keyword = line.substr(0, first);
  if (EqualIgnoringCase(keyword, "ZONE")) {
    return Entry{ListEntryKind::kZone, *number};
  }
  if (EqualIgnoringCase(keyword, "REGION") ||
      EqualIgnoringCase(keyword, "HOST")) {
    return Entry{ListEntryKind::kNet, *number};
  }
  return Entry{ListEntryKind::kNode, *number,
               EqualIgnoringCase(keyword, "DOWN")};
}

}  // namespace

NodelistIndex::NodelistIndex(TextLines text) : text_(std::move(text)) {
  const std::vector<std::string_view>& lines = text_.lines;
  entries_.reserve(lines.size());
  // Nets in front of the first Zone line are filed under zone 0, which Find never asks zoneNets_
  // for: only a lookup over the whole list reaches them.
  uint16_t zone = 0;
  std::optional<uint32_t> net;  // the net opened last, counted in file order
  uint32_t netsSeen = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::optional<Entry> entry = ReadEntry(lines[i]);
    if (!entry) continue;
    const uint32_t line = static_cast<uint32_t>(i);
    if (entry->kind == ListEntryKind::kNode) {
      // Entries in front of the first net belong to no net.
      if (net) {
        entries_.push_back({EntryKey(*net, entry->number), line, entry->down});
      }
      continue;
    }
    if (entry->kind == ListEntryKind::kZone) {
      zone = entry->number;
      hasZones_ = true;
    }
    // A count, not the net's number, so that the nodes of a second "Host,240" do not mix with
    // those of the first.
    net = netsSeen++;
    // try_emplace leaves an existing mapping alone, which keeps the first net line of a number.
    zoneNets_.try_emplace(static_cast<uint32_t>(zone) << 16 | entry->number,
                          *net);
    anyZoneNets_.try_emplace(entry->number, *net);
    // Pushed before the net's nodes: a later ",0," entry has the same key, comes second and is
    // dropped below.
    entries_.push_back({EntryKey(*net, 0), line, false});
  }
  // Sorted once for lookups by halving; of a number listed twice in a net
  // the first entry counts.  Nets are counted in file order and most nets
  // list their nodes in order, so the entries are often sorted already.
  const auto byKey = [](const Listed& a, const Listed& b) {
    return a.key < b.key;
  };
  if (!std::is_sorted(entries_.begin(), entries_.end(), byKey)) {
    // Must be stable, or the entry kept for a repeated number would not surely be the first in the
    // file.
    std::stable_sort(entries_.begin(), entries_.end(), byKey);
  }
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [](const Listed& a, const Listed& b) {
                               return a.key == b.key;
                             }),
                 entries_.end());
}

const NodelistIndex::Listed* NodelistIndex::Find(
    const NetAddress& address) const {
  uint32_t net = 0;
  if (hasZones_ && address.zone != 0) {
    const auto found =
        zoneNets_.find(static_cast<uint32_t>(address.zone) << 16 | address.net);
    if (found == zoneNets_.end()) return nullptr;
    net = found->second;
  } else {
    const auto found = anyZoneNets_.find(address.net);
    if (found == anyZoneNets_.end()) return nullptr;
    net = found->second;
  }
  const uint64_t key = EntryKey(net, address.node);
  const auto entry =
      std::lower_bound(entries_.begin(), entries_.end(), key,
                       [](const Listed& e, uint64_t k) { return e.key < k; });
  // For a node that is not listed, lower_bound stops at the next larger key, perhaps one of
  // another net.
  if (entry == entries_.end() || entry->key != key) return nullptr;
  return &*entry;
}

const std::string_view* NodelistIndex::FindEntry(
    const NetAddress& address) const {
  const Listed* entry = Find(address);
  // Entries keep their line numbers after KeepStandingsOnly, when there are no lines left to point
  // to.
  if (entry == nullptr || entry->line >= text_.lines.size()) return nullptr;
  return &text_.lines[entry->line];
}

BossStanding NodelistIndex::StandingOf(const NetAddress& address) const {
  const Listed* entry = Find(address);
  if (entry == nullptr) return BossStanding::kNotListed;
  return entry->down ? BossStanding::kDown : BossStanding::kListed;
}

int ReadNodelistIndex(FileSystem& files, const std::string& path,
                      std::optional<NodelistIndex>* index, NodelistCrc* crc) {
  index->reset();
  *crc = NodelistCrc::kNone;
  TextLines lines;
  const int error = ReadTextLines(files, path, &lines);
  if (error != 0) return error;
  *crc = CheckNodelistCrc(lines.text);
  // The move comes after the CRC check, which still needs the text.
  index->emplace(std::move(lines));
  return 0;
}

}  // namespace tess
