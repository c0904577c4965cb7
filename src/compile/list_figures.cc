#include "compile/list_figures.h"

#include <algorithm>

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

// The line of the point of `key` (in the numbering of the other list,
// whose bosses `bosses` translates) in `figures`; nullptr when it has none.
const std::string_view* FindPoint(const ListFigures& figures,
                                  const std::vector<uint32_t>& bosses,
                                  uint64_t key) {
  const uint32_t boss = bosses[key >> 32];
  if (boss == kNoBoss) return nullptr;
  const uint64_t wanted = PointKey(boss, static_cast<long>(key & UINT32_MAX));
  const auto found = std::lower_bound(
      figures.points.begin(), figures.points.end(), wanted,
      [](const auto& point, uint64_t k) { return point.first < k; });
  if (found == figures.points.end() || found->first != wanted) return nullptr;
  return &found->second;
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
    // Only the number and the field behind it are wanted.
    std::string_view rest = line.substr(comma + 1);
    const std::string_view number = rest.substr(0, rest.find(','));
    rest.remove_prefix(std::min(rest.size(), number.size() + 1));
    const std::string_view systemName = rest.substr(0, rest.find(','));
    switch (keyword->kind) {
      case SegmentLineKind::kHost:
        ++figures.bosses;
        openBoss(std::string(systemName));
        break;
      case SegmentLineKind::kBoss:
        ++figures.bosses;
        openBoss(std::string(number));
        break;
      case SegmentLineKind::kRegion:
        openBoss("Region " + std::string(number));
        break;
      default:
        figures.points.emplace_back(PointKey(boss, TextToLong(number)), line);
        break;
    }
  }
  // In key order, and of a key given twice the last line only.
  std::stable_sort(
      figures.points.begin(), figures.points.end(),
      [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto last = std::unique(
      figures.points.rbegin(), figures.points.rend(),
      [](const auto& a, const auto& b) { return a.first == b.first; });
  figures.points.erase(figures.points.begin(), last.base());
  return figures;
}

ListChanges CompareLists(const ListFigures& previous,
                         const ListFigures& current) {
  ListChanges changes;
  const std::vector<uint32_t> inPrevious = BossesIn(current, previous);
  for (const auto& [key, line] : current.points) {
    const std::string_view* old = FindPoint(previous, inPrevious, key);
    if (old == nullptr) {
      ++changes.added;
    } else if (*old != line) {
      ++changes.changed;
    }
  }
  const std::vector<uint32_t> inCurrent = BossesIn(previous, current);
  for (const auto& [key, line] : previous.points) {
    if (FindPoint(current, inCurrent, key) == nullptr) ++changes.removed;
  }
  return changes;
}

}  // namespace tess
