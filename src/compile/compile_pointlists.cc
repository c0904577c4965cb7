// Placeholder until the compiler is written.
#include "compile/compile_pointlists.h"

namespace tess {

void CompilePointlists(const Context&) {}

}  // namespace tess
