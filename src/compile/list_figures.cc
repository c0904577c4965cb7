#include "compile/list_figures.h"

#include <algorithm>
#include <iterator>

#include "segment/segment_line.h"
#include "util/text.h"

namespace tess {

namespace {

constexpr std::string_view kRegionLead = "Region ";
// No keyword is longer: a line whose first comma stands further back has
// none.
constexpr size_t kLongestKeyword = 6;

// Where the field that starts at `from` ends: its comma or the end of the
// line.  Fields are short, and a list has tens of thousands of lines.
size_t FieldEnd(std::string_view line, size_t from) {
  while (from < line.size() && line[from] != ',') ++from;
  return from;
}

BossKey KeyOf(std::string_view text) {
  if (text.starts_with(kRegionLead)) {
    return {text.substr(kRegionLead.size()), true};
  }
  return {text, false};
}

int32_t PointNumber(std::string_view number) {
  // Lists write plain digits; anything else takes the general rule.
  if (number.empty() || number.size() > 9) return TextToInt32(number);
  int32_t value = 0;
  for (const char c : number) {
    if (c < '0' || c > '9') return TextToInt32(number);
    value = value * 10 + (c - '0');
  }
  return value;
}

size_t HashOf(const BossKey& key) {
  return std::hash<std::string_view>{}(key.text) ^ (key.region ? 1 : 0);
}

// The points behind one boss line, up to the next: points[first] on; the
// count is left to CountList.
using Run = ListFigures::Boss;

}  // namespace

ListFigures CountList(const std::vector<std::string_view>& lines) {
  using Point = ListFigures::Point;
  ListFigures figures;
  figures.lines = &lines;
  std::vector<Point>& points = figures.pointLines;
  points.reserve(lines.size());
  // Points in front of the first boss line belong to the boss "".
  std::vector<Run> runs = {{BossKey{}, HashOf(BossKey{}), 0, 0}};
  const SegmentKeyword* const noKeyword =
      FindSegmentKeyword({}, KeywordCase::kExact);
  for (size_t index = 0; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    // Lists are written in the table's spellings; ";E" lines and comments
    // find no keyword.
    const size_t comma = FieldEnd(line.substr(0, kLongestKeyword + 1), 0);
    if (comma == line.size() || comma > kLongestKeyword) continue;
    // Most lines are points written with no keyword at all.
    const SegmentKeyword* keyword =
        comma == 0
            ? noKeyword
            : FindSegmentKeyword(line.substr(0, comma), KeywordCase::kExact);
    if (keyword == nullptr) continue;
    // Only the number and the field behind it are wanted.
    const size_t numberEnd = FieldEnd(line, comma + 1);
    const std::string_view number =
        line.substr(comma + 1, numberEnd - comma - 1);
    const auto next = static_cast<uint32_t>(points.size());
    const auto newRun = [&runs, next](const BossKey& key) {
      runs.push_back({key, HashOf(key), next, 0});
    };
    switch (keyword->kind) {
      case SegmentLineKind::kHost: {
        ++figures.bosses;
        const size_t nameStart = std::min(line.size(), numberEnd + 1);
        newRun(KeyOf(
            line.substr(nameStart, FieldEnd(line, nameStart) - nameStart)));
        break;
      }
      case SegmentLineKind::kBoss:
        ++figures.bosses;
        newRun(KeyOf(number));
        break;
      case SegmentLineKind::kRegion:
        newRun(BossKey{number, true});
        break;
      default:
        points.push_back({PointNumber(number), static_cast<uint32_t>(index)});
        break;
    }
  }
  // Taken now: points put together below go behind it.
  const auto listed = static_cast<uint32_t>(points.size());
  const auto runEnd = [&](size_t run) {
    return run + 1 < runs.size() ? runs[run + 1].first : listed;
  };
  // The runs in BossOrder, each key's in the order of the list.
  std::vector<uint32_t> order(runs.size());
  for (size_t run = 0; run < runs.size(); ++run) {
    order[run] = static_cast<uint32_t>(run);
  }
  std::sort(order.begin(), order.end(), [&runs](uint32_t a, uint32_t b) {
    if (BossOrder(runs[a], runs[b])) return true;
    return !BossOrder(runs[b], runs[a]) && a < b;
  });
  const auto byNumber = [](const Point& a, const Point& b) {
    return a.number < b.number;
  };
  for (size_t at = 0; at < order.size();) {
    const BossKey key = runs[order[at]].key;
    const size_t hash = runs[order[at]].hash;
    size_t end = at + 1;
    while (end < order.size() && runs[order[end]].key == key) ++end;
    uint32_t first = runs[order[at]].first;
    uint32_t last = runEnd(order[at]);
    // A key given more than once, as a rule never: its points are put
    // together behind all others.
    if (end - at > 1) {
      first = static_cast<uint32_t>(points.size());
      for (size_t run = at; run < end; ++run) {
        for (uint32_t p = runs[order[run]].first; p < runEnd(order[run]); ++p) {
          const Point point = points[p];
          points.push_back(point);
        }
      }
      last = static_cast<uint32_t>(points.size());
    }
    at = end;
    if (first == last) continue;
    const auto begin = points.begin() + first;
    const auto stop = points.begin() + last;
    // Lists keep a boss's points in number order, each number once, as a
    // rule.
    uint32_t keptFirst = first;
    if (std::adjacent_find(begin, stop, [](const Point& a, const Point& b) {
          return a.number >= b.number;
        }) != stop) {
      std::stable_sort(begin, stop, byNumber);
      // Of a number given twice the last line only.
      const auto kept = std::unique(
          std::make_reverse_iterator(stop), std::make_reverse_iterator(begin),
          [](const Point& a, const Point& b) { return a.number == b.number; });
      keptFirst = static_cast<uint32_t>(kept.base() - points.begin());
    }
    figures.byBoss.push_back({key, hash, keptFirst, last - keptFirst});
    figures.points += last - keptFirst;
  }
  return figures;
}

bool BossOrder(const ListFigures::Boss& a, const ListFigures::Boss& b) {
  if (a.hash != b.hash) return a.hash < b.hash;
  if (a.key.region != b.key.region) return b.key.region;
  return a.key.text < b.key.text;
}

ListChanges CompareLists(const ListFigures& previous,
                         const ListFigures& current) {
  ListChanges changes;
  const auto& nowBosses = current.byBoss;
  const auto& beforeBosses = previous.byBoss;
  // Both in BossOrder, each key's points in number order: one walk through
  // the two, and one through each key's points.
  size_t b = 0;
  size_t c = 0;
  while (c < nowBosses.size() && b < beforeBosses.size()) {
    const ListFigures::Boss& now = nowBosses[c];
    const ListFigures::Boss& before = beforeBosses[b];
    if (BossOrder(now, before)) {
      changes.added += now.count;
      ++c;
      continue;
    }
    if (BossOrder(before, now)) {
      changes.removed += before.count;
      ++b;
      continue;
    }
    ++c;
    ++b;
    size_t i = now.first;
    size_t k = before.first;
    const size_t iEnd = now.first + now.count;
    const size_t kEnd = before.first + before.count;
    while (i < iEnd && k < kEnd) {
      const ListFigures::Point& p = current.pointLines[i];
      const ListFigures::Point& q = previous.pointLines[k];
      if (p.number < q.number) {
        ++changes.added;
        ++i;
      } else if (q.number < p.number) {
        ++changes.removed;
        ++k;
      } else {
        if ((*current.lines)[p.line] != (*previous.lines)[q.line]) {
          ++changes.changed;
        }
        ++i;
        ++k;
      }
    }
    changes.added += iEnd - i;
    changes.removed += kEnd - k;
  }
  for (; c < nowBosses.size(); ++c) changes.added += nowBosses[c].count;
  for (; b < beforeBosses.size(); ++b) changes.removed += beforeBosses[b].count;
  return changes;
}

}  // namespace tess
