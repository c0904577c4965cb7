// The update processing of one run: every configured HOST and REGION
// source is looked for in every inbound directory; each update found is
// read, checked, compared with the nodelist, stored and answered.
//
// The road of one update:
//   "Processing update <fileName>."  the update file was found (its name
//                                    may differ in letter case)
//   ReadUpdateFile                   an unreadable file is passed over and
//                                    stays for the next run ("! " line)
//   CheckSegment                     errors of the lines, the boss
//   reply.Start
//   StoreSegment                     UPDATE or WASTE copy; error blocks
//   delete the update file           a failure is a "! " line
//   reply.Finish
// When the stored copy cannot be written, the update file is kept for the
// next run and the reply is abandoned instead of finished.

#ifndef TESSLINE_UPDATE_PROCESS_UPDATES_H_
#define TESSLINE_UPDATE_PROCESS_UPDATES_H_

#include "context/context.h"
#include "nodelist/newest_nodelist.h"
#include "update/reply.h"

namespace tess {

// Processes every update present, sources in configuration order and each
// source's inbound directories in order (a source found in two directories
// is two updates).  DATA entries are passed over.
// The bosses are compared with `nodelist`, the run's, read at the first
// comparison if not before.  `reply` answers each update in turn (Start
// ... Finish, or Abandon).
void ProcessUpdates(const Context& context, Reply& reply,
                    NewestNodelist& nodelist);

}  // namespace tess

#endif  // TESSLINE_UPDATE_PROCESS_UPDATES_H_
