#include "compile/list_figures.h"

#include "core/text.h"
#include "segment/segment_line.h"

namespace tess {

ListFigures CountList(const std::vector<std::string_view>& lines) {
  ListFigures figures;
  figures.points.reserve(lines.size());
  std::string boss;
  std::string key;  // one buffer for the keys of all points
  for (const std::string_view line : lines) {
    const NodelistFields fields = SplitNodelistFields(line);
    // Lists are written in the table's spellings; ";E" lines and comments
    // find no keyword.
    const SegmentKeyword* keyword =
        line.find(',') == std::string_view::npos
            ? nullptr
            : FindSegmentKeyword(fields.keyword, KeywordCase::kExact);
    if (keyword == nullptr) continue;
    switch (keyword->kind) {
      case SegmentLineKind::kHost:
        ++figures.bosses;
        boss = std::string(fields.systemName);
        break;
      case SegmentLineKind::kBoss:
        ++figures.bosses;
        boss = std::string(fields.number);
        break;
      case SegmentLineKind::kRegion:
        boss = "Region " + std::string(fields.number);
        break;
      default:
        key.assign(boss).append(1, '/').append(
            std::to_string(TextToLong(fields.number)));
        figures.points.insert_or_assign(key, line);
        break;
    }
  }
  return figures;
}

ListChanges CompareLists(const ListFigures& previous,
                         const ListFigures& current) {
  ListChanges changes;
  for (const auto& [key, line] : current.points) {
    const auto old = previous.points.find(key);
    if (old == previous.points.end()) {
      ++changes.added;
    } else if (old->second != line) {
      ++changes.changed;
    }
  }
  for (const auto& [key, line] : previous.points) {
    if (!current.points.contains(key)) ++changes.removed;
  }
  return changes;
}

}  // namespace tess
