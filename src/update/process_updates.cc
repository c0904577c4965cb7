// Placeholder until the update processing is written.
#include "update/process_updates.h"

namespace tess {

void ProcessUpdates(const Context&, Reply&) {}

}  // namespace tess
