#include "compile/list_figures.h"

#include "core/text.h"
#include "segment/segment_line.h"

namespace tess {

namespace {

uint64_t PointKey(uint32_t boss, long number) {
  return static_cast<uint64_t>(boss) << 32 | static_cast<uint32_t>(number);
}

// For each boss of `from`, its number in `to`; kNoBoss where `to` has none.
constexpr uint32_t kNoBoss = UINT32_MAX;
std::vector<uint32_t> BossesIn(const ListFigures& from, const ListFigures& to) {
  std::vector<uint32_t> numbers(from.bossNumbers.size(), kNoBoss);
  for (const auto& [key, number] : from.bossNumbers) {
    const auto found = to.bossNumbers.find(key);
    if (found != to.bossNumbers.end()) numbers[number] = found->second;
  }
  return numbers;
}

}  // namespace

ListFigures CountList(const std::vector<std::string_view>& lines) {
  ListFigures figures;
  figures.points.reserve(lines.size());
  // Points in front of the first boss line belong to the boss "".
  uint32_t boss = figures.bossNumbers.try_emplace("", 0).first->second;
  const auto openBoss = [&figures, &boss](std::string key) {
    boss = figures.bossNumbers
               .try_emplace(std::move(key),
                            static_cast<uint32_t>(figures.bossNumbers.size()))
               .first->second;
  };
  for (const std::string_view line : lines) {
    // Lists are written in the table's spellings; ";E" lines and comments
    // find no keyword.
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos) continue;
    const SegmentKeyword* keyword =
        FindSegmentKeyword(line.substr(0, comma), KeywordCase::kExact);
    if (keyword == nullptr) continue;
    const NodelistFields fields = SplitNodelistFields(line);
    switch (keyword->kind) {
      case SegmentLineKind::kHost:
        ++figures.bosses;
        openBoss(std::string(fields.systemName));
        break;
      case SegmentLineKind::kBoss:
        ++figures.bosses;
        openBoss(std::string(fields.number));
        break;
      case SegmentLineKind::kRegion:
        openBoss("Region " + std::string(fields.number));
        break;
      default:
        figures.points.insert_or_assign(
            PointKey(boss, TextToLong(fields.number)), line);
        break;
    }
  }
  return figures;
}

ListChanges CompareLists(const ListFigures& previous,
                         const ListFigures& current) {
  ListChanges changes;
  const std::vector<uint32_t> inPrevious = BossesIn(current, previous);
  for (const auto& [key, line] : current.points) {
    const uint32_t boss = inPrevious[key >> 32];
    const auto old =
        boss == kNoBoss
            ? previous.points.end()
            : previous.points.find(static_cast<uint64_t>(boss) << 32 |
                                   (key & UINT32_MAX));
    if (old == previous.points.end()) {
      ++changes.added;
    } else if (old->second != line) {
      ++changes.changed;
    }
  }
  const std::vector<uint32_t> inCurrent = BossesIn(previous, current);
  for (const auto& [key, line] : previous.points) {
    const uint32_t boss = inCurrent[key >> 32];
    if (boss == kNoBoss ||
        !current.points.contains(static_cast<uint64_t>(boss) << 32 |
                                 (key & UINT32_MAX))) {
      ++changes.removed;
    }
  }
  return changes;
}

}  // namespace tess
