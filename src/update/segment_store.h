// The stored copy of a checked update.  An accepted update (line 1 without
// errors) goes to the UPDATE directory, where the pointlist compiler takes
// it from; a rejected one goes to the WASTE directory for the keeper to
// look at.  Faulty lines stay in the copy, commented out with ";E " and
// followed by a line that names their error; each is also handed to the
// reply as an error block while the copy is written.
//
//   update    stored copy          the other directory
//   accepted  UpdateDir + fileName  WasteDir + fileName is deleted ("Erasing
//                                   old update in " + WasteDir)
//   rejected  WasteDir + fileName   UpdateDir + fileName stays as it is
//
// The layout of the stored copy is in segment/stored_segment.h.  An update
// without any recognised line is stored as its password block and one
// error-name line.  The error block of a line 1 with ER#08 is followed by
// the boss's entry as the nodelist lists it.
//
// The copy is built under a temporary name in the target's directory and
// put in place only when complete; a copy that cannot be written leaves the
// previous one untouched and is reported with a "! " log line.

#ifndef TESSLINE_UPDATE_SEGMENT_STORE_H_
#define TESSLINE_UPDATE_SEGMENT_STORE_H_

#include "context/context.h"
#include "context/settings.h"
#include "platform/directory_listing.h"
#include "update/reply.h"
#include "update/segment_checks.h"
#include "update/update_file.h"

namespace tess {

struct StoreResult {
  // The stored copy is complete and in place.
  bool stored = false;
  // Some line (or the missing line 1) carried errors.
  bool anyErrors = false;
};

// The rejected copies in the WASTE directory during one run: its files,
// read at the first question, with the copies stored and deleted
// afterwards noted (Added, Removed), so that finding a boss's old copy in
// any letter case costs no directory read per update.
class WasteCopies : public DirectoryListing {
 public:
  explicit WasteCopies(const Context& context)
      : DirectoryListing(context.env.files(), context.settings.wasteDir,
                         Entries::kNonDirectories) {}
};

// Writes the stored copy of a checked update and gives `reply` one error
// block for every line with errors; an accepted update's old copy in
// `waste` is deleted.  When the copy cannot be written, a "! " line names
// it and the reason, and `stored` is false: the caller keeps the update
// file.
StoreResult StoreSegment(const Context& context, const UpdateSource& source,
                         const UpdateFile& update, const SegmentCheck& check,
                         Reply& reply, WasteCopies& waste);

}  // namespace tess

#endif  // TESSLINE_UPDATE_SEGMENT_STORE_H_
