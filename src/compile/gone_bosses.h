// The bosses of the stored segments as the newest nodelist sees them at
// compile time.  A boss whose net/node (in zone ZONE) the nodelist does not
// list, or lists with the keyword "Down", has left; its stored segment is
// never looked at by the update processing again, so the compile is where
// this shows.  With DROPGONE TRUE the lists leave such a boss and its
// points out; its stored copy stays, so it comes back when the boss is
// listed again.  A nodelist that is not complete() (cut short, or listing
// nobody: newest_nodelist.h) shows nobody as gone.

#ifndef TESSLINE_COMPILE_GONE_BOSSES_H_
#define TESSLINE_COMPILE_GONE_BOSSES_H_

#include <string_view>

#include "context/context.h"
#include "nodelist/newest_nodelist.h"
#include "nodelist/nodelist_index.h"

namespace tess {

class GoneBosses {
 public:
  // Looks the bosses up in `nodelist`, the run's, read already or read
  // now.  Without one, logs one "! " line and counts every boss as listed,
  // as it does with one that is not complete().
  GoneBosses(const Context& context, NewestNodelist& nodelist);

  // The standing of the boss of a stored host line ("Host,<fakenet>,
  // <net>/<node>,..." of `fileName`).  A boss that has left is named in a
  // "! " line (address, file, reason, and whether the lists leave it out).
  BossStanding Check(std::string_view hostLine, std::string_view fileName);

 private:
  const Context& context_;
  const NodelistIndex* index_ = nullptr;
};

}  // namespace tess

#endif  // TESSLINE_COMPILE_GONE_BOSSES_H_
