// The compile of one run: the stored segments of every configured entry,
// in configuration order, become the 3D and 4D pointlists with their
// headers, then pointdiffs and archives as the options ask.

#ifndef TESSLINE_COMPILE_COMPILE_POINTLISTS_H_
#define TESSLINE_COMPILE_COMPILE_POINTLISTS_H_

#include "core/context.h"

namespace tess {

// Reports only through the log and the console; never ends the program.
void CompilePointlists(const Context& context);

}  // namespace tess

#endif  // TESSLINE_COMPILE_COMPILE_POINTLISTS_H_
