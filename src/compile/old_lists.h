// Lists, pointdiffs and archives pile up week after week; with KEEPDAYS
// <n> a successful compile deletes those of this configuration's names
// whose publication lies more than n days before the new lists':
//
//   file                                  its publication
//   ListDir + PLIST3D/PLIST4D + ".ddd"    the date in its header line
//   ListDir + PDIFF3D/PDIFF4D + ".ddd"    the date of its new list's header
//                                         (its fourth line)
//   ArchiveDir + any of the four names    the day it was written (its name
//     + "." + ARC_EXT + two digits        holds no year)
//
// The newest list of each form is never deleted: the next pointdiff starts
// from it.  A file without a readable date stays.  Each deletion is a "# "
// log line, a failed one a "! " line.

#ifndef TESSLINE_COMPILE_OLD_LISTS_H_
#define TESSLINE_COMPILE_OLD_LISTS_H_

#include "compile/publication_day.h"
#include "core/context.h"

namespace tess {

// Does nothing when KEEPDAYS is not set.
void DeleteOldLists(const Context& context, const PublicationDay& day);

}  // namespace tess

#endif  // TESSLINE_COMPILE_OLD_LISTS_H_
