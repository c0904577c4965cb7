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
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tess {

struct ListFigures {
  size_t bosses = 0;
  size_t points = 0;  // one per boss key and point number
  // The points under each boss key: point number and line (in the lines
  // counted), in number order, one per number (the last line of a number
  // given twice).
  std::unordered_map<std::string,
                     std::vector<std::pair<long, std::string_view>>>
      pointsByBoss;
};

struct ListChanges {
  size_t added = 0;
  size_t removed = 0;
  size_t changed = 0;
};

// The figures of a list's lines; they point into `lines`, which must stay
// as long as the figures.
ListFigures CountList(const std::vector<std::string_view>& lines);
ListChanges CompareLists(const ListFigures& previous,
                         const ListFigures& current);

}  // namespace tess

#endif  // TESSLINE_COMPILE_LIST_FIGURES_H_
