// Packing the new lists and pointdiffs with the keeper's archiver.

#ifndef TESSLINE_COMPILE_ARCHIVER_H_
#define TESSLINE_COMPILE_ARCHIVER_H_

#include "compile/publication_day.h"
#include "core/context.h"

namespace tess {

enum class PackDiffs { kNo, kYes };

// Runs the configured archiver once for the 3D list, the 4D list and, with
// PackDiffs::kYes, each configured pointdiff.  Does nothing when the
// archiver command or letter is empty.
void PackOutputs(const Context& context, const PublicationDay& day,
                 PackDiffs packDiffs);

}  // namespace tess

#endif  // TESSLINE_COMPILE_ARCHIVER_H_
