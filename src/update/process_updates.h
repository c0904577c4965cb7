// The update processing of one run: every configured HOST and REGION
// source is looked for in every inbound directory; each update found is
// read, checked, compared with the nodelist, stored and answered.

#ifndef TESSLINE_UPDATE_PROCESS_UPDATES_H_
#define TESSLINE_UPDATE_PROCESS_UPDATES_H_

#include "core/context.h"
#include "update/reply.h"

namespace tess {

// Processes every update present.  `reply` answers each update in turn
// (Start ... Finish, or Abandon).
void ProcessUpdates(const Context& context, Reply& reply);

}  // namespace tess

#endif  // TESSLINE_UPDATE_PROCESS_UPDATES_H_
