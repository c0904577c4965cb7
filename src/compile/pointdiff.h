// Pointdiffs: difference files in the nodediff form that turn the newest
// older 3D and 4D lists into the new ones.

#ifndef TESSLINE_COMPILE_POINTDIFF_H_
#define TESSLINE_COMPILE_POINTDIFF_H_

#include "compile/publication_day.h"
#include "core/context.h"

namespace tess {

// Builds the 3D and 4D pointdiffs (each when its name is configured)
// against the lists of the largest earlier day number.  Returns false when
// no older list exists: nothing was built, and no pointdiff is to be
// packed in this run.
bool BuildPointdiffs(const Context& context, const PublicationDay& day);

}  // namespace tess

#endif  // TESSLINE_COMPILE_POINTDIFF_H_
