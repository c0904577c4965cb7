// The nodelist as the update checks meet it: the newest file of the
// configured name, read once per run when the first boss is compared with
// it, and the comparison of a boss's line 1 with the boss's nodelist line.
//
// The nodelist files are NodelistName + "." + a day number ("NODELIST.362").
// The file whose name has the highest number behind its first "." wins (the
// first found among equal numbers); names whose extension is 0, not a
// number, or longer than three characters ("NODELIST.Z62", an archive;
// "NODELIST.362.bak") are never used; without any candidate the name itself
// is tried.  Names are matched without regard to letter case.

#ifndef TESSLINE_UPDATE_NODELIST_H_
#define TESSLINE_UPDATE_NODELIST_H_

#include <optional>
#include <string>
#include <string_view>

#include "core/context.h"
#include "core/net_address.h"
#include "update/nodelist_index.h"
#include "update/segment.h"

namespace tess {

// The path of the nodelist file to read for `nodelistName` (path and base
// name without extension): an existing entry when one qualifies, else
// `nodelistName` itself (which may not exist).
std::string ChooseNodelistFile(const std::string& nodelistName);

// The nodelist of one run, read at the first comparison and kept in memory
// for the later ones.
class Nodelist {
 public:
  explicit Nodelist(const Context& context);

  // Compares line 1 of an update with the nodelist: empty when the boss is
  // listed and its line contains both `sysopName` and `phone` exactly as
  // written (an empty text counts as not contained); kErrNodelistData when
  // the boss is listed but one is missing; kErrNotListed when the boss is
  // not listed; kErrNoNodelist alone when no nodelist can be read.  Logs
  // "Comparing with nodelist." when a nodelist is there, and "OK." for the
  // empty result.
  ErrorSet CompareWithNodelist(const NetAddress& boss,
                               std::string_view sysopName,
                               std::string_view phone);

 private:
  const NodelistIndex* Load();

  const Context& context_;
  bool loaded_ = false;
  std::optional<NodelistIndex> index_;  // empty when none could be read
};

}  // namespace tess

#endif  // TESSLINE_UPDATE_NODELIST_H_
