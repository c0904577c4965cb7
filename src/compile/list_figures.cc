#include "compile/list_figures.h"

#include <algorithm>

#include "segment/segment_line.h"
#include "util/text.h"

namespace tess {

ListFigures CountList(const std::vector<std::string_view>& lines) {
  ListFigures figures;
  // Points in front of the first boss line belong to the boss "".
  auto* points = &figures.pointsByBoss[""];
  for (const std::string_view line : lines) {
    // Lists are written in the table's spellings; ";E" lines and comments
    // find no keyword.
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos) continue;
    const SegmentKeyword* keyword =
        FindSegmentKeyword(line.substr(0, comma), KeywordCase::kExact);
    if (keyword == nullptr) continue;
    // Only the number and the field behind it are wanted.
    std::string_view rest = line.substr(comma + 1);
    const std::string_view number = rest.substr(0, rest.find(','));
    rest.remove_prefix(std::min(rest.size(), number.size() + 1));
    const std::string_view systemName = rest.substr(0, rest.find(','));
    switch (keyword->kind) {
      case SegmentLineKind::kHost:
        ++figures.bosses;
        points = &figures.pointsByBoss[std::string(systemName)];
        break;
      case SegmentLineKind::kBoss:
        ++figures.bosses;
        points = &figures.pointsByBoss[std::string(number)];
        break;
      case SegmentLineKind::kRegion:
        points = &figures.pointsByBoss["Region " + std::string(number)];
        break;
      default:
        points->emplace_back(TextToInt32(number), line);
        break;
    }
  }
  // A boss's points are few: each boss's in number order, and of a number
  // given twice the last line only.
  const auto byNumber = [](const auto& a, const auto& b) {
    return a.first < b.first;
  };
  for (auto& [boss, list] : figures.pointsByBoss) {
    // Lists keep a boss's points in number order as a rule.
    if (!std::is_sorted(list.begin(), list.end(), byNumber)) {
      std::stable_sort(list.begin(), list.end(), byNumber);
    }
    const auto last = std::unique(
        list.rbegin(), list.rend(),
        [](const auto& a, const auto& b) { return a.first == b.first; });
    list.erase(list.begin(), last.base());
    figures.points += list.size();
  }
  return figures;
}

ListChanges CompareLists(const ListFigures& previous,
                         const ListFigures& current) {
  ListChanges changes;
  for (const auto& [boss, now] : current.pointsByBoss) {
    const auto found = previous.pointsByBoss.find(boss);
    if (found == previous.pointsByBoss.end()) {
      changes.added += now.size();
      continue;
    }
    // Both in number order: one walk through the two.
    const auto& before = found->second;
    size_t i = 0;
    size_t k = 0;
    while (i < now.size() && k < before.size()) {
      if (now[i].first < before[k].first) {
        ++changes.added;
        ++i;
      } else if (before[k].first < now[i].first) {
        ++changes.removed;
        ++k;
      } else {
        if (now[i].second != before[k].second) ++changes.changed;
        ++i;
        ++k;
      }
    }
    changes.added += now.size() - i;
    changes.removed += before.size() - k;
  }
  for (const auto& [boss, before] : previous.pointsByBoss) {
    if (!current.pointsByBoss.contains(boss)) changes.removed += before.size();
  }
  return changes;
}

}  // namespace tess
