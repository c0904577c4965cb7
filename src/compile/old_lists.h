// Lists, pointdiffs and archives pile up week after week; with KEEPDAYS
// <n> a successful compile deletes those of this configuration's names
// whose publication lies more than n days before the new lists' (lists
// and pointdiffs are day files, day_files.h; day 0 included):
//
//   file                                  its publication
//   ListDir + PLIST3D/PLIST4D + ".ddd"    the date in its header line
//   ListDir + PDIFF3D/PDIFF4D + ".ddd"    the date of its new list's header
//                                         (its fourth line)
//   ArchiveDir + any of the four names    the day it was written (its name
//     + "." + ARC_EXT + two digits        holds no year)
//
// Of each list form two stay whatever their age: the newest, which the
// next pointdiff starts from, and the one of the day today's pointdiffs
// start from (pointdiff.h's FindPreviousDay), which a second compile of the
// same publication day reads again.  Of each of the four names the newest
// archive stays, and in a run whose archiver failed no archive is deleted:
// those written before may be the only ones there are.  A file without a
// readable date stays, and so does every file this run sends on (SUBMIT),
// whatever its age.  Each deletion is a "# " log line, a failed one a
// "! " line.

#ifndef TESSLINE_COMPILE_OLD_LISTS_H_
#define TESSLINE_COMPILE_OLD_LISTS_H_

#include <optional>

#include "compile/publication_day.h"
#include "compile/published_lists.h"
#include "context/context.h"

namespace tess {

// Whether this run's archives were all written: kKeep when an archiver
// failed.
enum class OldArchives { kDelete, kKeep };

// Does nothing when KEEPDAYS is not set.
// `previousDay` is the day number of the lists today's pointdiffs start
// from, nullopt when there are none.  `published` is what this run
// published; no file of it that a SUBMIT line sends is deleted.
void DeleteOldLists(const Context& context, const PublicationDay& day,
                    std::optional<int> previousDay, OldArchives archives,
                    const PublishedLists& published);

}  // namespace tess

#endif  // TESSLINE_COMPILE_OLD_LISTS_H_
