// Placeholder until packing is written.
#include "compile/archiver.h"

namespace tess {

void PackOutputs(const Context&, const PublicationDay&, PackDiffs) {}

}  // namespace tess
