// The compile of one run: the stored segments of every configured entry,
// in configuration order, become the 3D and 4D pointlists with their
// headers, then pointdiffs and archives as the options ask.
//
// A stored segment lies in UpdateDir under the entry's configured file
// name (any letter case).  Its lines are classified as
// segment/stored_segment.h says:
//
//   kind              3D list   4D list
//   kErrorComment     as is     as is
//   kPoint            as is     as is
//   kHost             as is     Boss line
//   kRegion           as is     -
//   kDropped          -         -
//
// A DATA entry is one literal line of the 3D list,
// every blank removed; the 4D list gets nothing of it.  The layout of the
// lists around the segments is in list_writer.h.

#ifndef TESSLINE_COMPILE_COMPILE_POINTLISTS_H_
#define TESSLINE_COMPILE_COMPILE_POINTLISTS_H_

#include "compile/published_lists.h"
#include "context/context.h"
#include "nodelist/newest_nodelist.h"

namespace tess {

// Builds the lists of the publication day (PUBLISH, from the local clock),
// the fakenet list when FAKELIST is set, then the pointdiffs with -D and
// the archives with -A.  A missing segment, prolog, epilog or fakenet list
// is passed over in silence; a file that cannot be written is reported
// with a "! " line and the compile goes on; a list whose body is not
// complete is not published.  Reports only through the log and the
// console; never ends the program.
// The bosses are looked up in `nodelist`, the run's.  Tells what it
// published, and KEEPDAYS leaves what the SUBMIT lines send of it.
PublishedLists CompilePointlists(const Context& context,
                                 NewestNodelist& nodelist);

}  // namespace tess

#endif  // TESSLINE_COMPILE_COMPILE_POINTLISTS_H_
