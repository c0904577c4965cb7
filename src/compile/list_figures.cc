#include "compile/list_figures.h"

#include "core/text.h"
#include "segment/segment_line.h"

namespace tess {

ListFigures CountList(const std::vector<std::string>& lines) {
  ListFigures figures;
  std::string boss;
  for (const std::string& line : lines) {
    const NodelistFields fields = SplitNodelistFields(line);
    // Lists are written in the table's spellings; ";E" lines and comments
    // find no keyword.
    const SegmentKeyword* keyword =
        line.find(',') == std::string::npos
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
        figures.points.insert_or_assign(
            boss + "/" + std::to_string(TextToLong(fields.number)), line);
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
