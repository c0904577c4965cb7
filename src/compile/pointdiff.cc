// Placeholder until the pointdiff builder is written.
#include "compile/pointdiff.h"

namespace tess {

bool BuildPointdiffs(const Context&, const PublicationDay&) { return false; }

}  // namespace tess
