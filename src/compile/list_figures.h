// The week in numbers: how many bosses and points a published list holds,
// and what changed against the previous list.
//
// A 3D list's bosses are its Host lines, a 4D list's its Boss lines; a
// point is a point line (",", "Point,", "Pvt,", "Hold,", "Down,") and is
// known by its boss (the net/node of the Host line, the address of the
// Boss line, or the Region line above it) and its number.  Commented-out
// lines (";E") are neither.  Against the previous list a point is added
// when its key is new, removed when its key is gone, and changed when its
// line differs.

#ifndef TESSLINE_COMPILE_LIST_FIGURES_H_
#define TESSLINE_COMPILE_LIST_FIGURES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tess {

// The key of a boss: the net/node of a Host line, the address of a Boss
// line, or "Region " and the number of a Region line.  Any key that reads
// "Region " and more is held as a region key, so that two keys are equal
// exactly when their texts are.
struct BossKey {
  std::string_view text;  // without "Region " for a region key
  bool region = false;

  friend bool operator==(const BossKey&, const BossKey&) = default;
};

struct ListFigures {
  // A point line: its number and where it stands in the lines counted.
  struct Point {
    int32_t number;
    uint32_t line;
  };
  // A boss key and its points, pointLines[first] on.
  struct Boss {
    BossKey key;
    size_t hash;  // of the key, which bosses are ordered by first
    uint32_t first;
    uint32_t count;
  };

  size_t bosses = 0;
  size_t points = 0;  // one per boss key and point number
  // Every boss key that has points, once, in the order of BossOrder.  A
  // key's points are in number order, one per number (the last line of a
  // number given twice).
  std::vector<Boss> byBoss;
  std::vector<Point> pointLines;
  // The lines counted.
  const std::vector<std::string_view>* lines = nullptr;
};

struct ListChanges {
  size_t added = 0;
  size_t removed = 0;
  size_t changed = 0;
};

// The order of the bosses of ListFigures: by the hash of their keys, which
// decides cheaply between keys that differ, then by the keys.
bool BossOrder(const ListFigures::Boss& a, const ListFigures::Boss& b);

// The figures of a list's lines; they point to `lines` and into the text
// of its views, which must both stay as long as the figures.
ListFigures CountList(const std::vector<std::string_view>& lines);
ListChanges CompareLists(const ListFigures& previous,
                         const ListFigures& current);

}  // namespace tess

#endif  // TESSLINE_COMPILE_LIST_FIGURES_H_
