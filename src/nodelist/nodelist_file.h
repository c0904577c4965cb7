// Which nodelist file is the newest.  Nodelists are distributed as
// NodelistName + "." + day number ("NODELIST.362", then "NODELIST.003" of
// the next January), several of them often side by side.
//
// Candidates are the day files of NodelistName (day_files.h) but day 0;
// archives ("NODELIST.Z62") and longer names ("NODELIST.362.bak") never
// count.  The newest is:
//
//   1. the candidate with the latest date in its header line (";A ... for
//      Friday, January 3, 1997 -- Day number 003 ...", list_header.h), when
//      any candidate has one; candidates without a readable date are then
//      passed over;
//   2. otherwise the one whose day number comes last on the circle of day
//      numbers: the number behind which the largest gap to the next one
//      follows (362 and 003: 003 is newer).  Among equal gaps the higher
//      number wins.
//
// Among candidates of equal rank the first in byte order of the names
// stays.  Without any candidate the name itself is used.
//
// The older candidates follow the newest, newest first, by the same rule:
// by date when the newest was chosen by date (undated ones are left out),
// else backwards round the circle from the newest day number.  A nodelist
// that turns out to be cut short gives way to the next of them
// (newest_nodelist.h).

#ifndef TESSLINE_NODELIST_NODELIST_FILE_H_
#define TESSLINE_NODELIST_NODELIST_FILE_H_

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tess {

// The paths of the nodelist files for `nodelistName` (path and base name
// without extension) into *paths, never empty: the candidates, newest
// first, when there are any, else `nodelistName` itself in the letter case
// found on disk (which may not exist).  0, or the error of reading the
// header of a candidate that might be the newest: *paths then holds the
// path of that candidate only.
[[nodiscard]] int NodelistFilesNewestFirst(FileSystem& files,
                                           const std::string& nodelistName,
                                           std::vector<std::string>* paths);

}  // namespace tess

#endif  // TESSLINE_NODELIST_NODELIST_FILE_H_
