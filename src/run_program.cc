/*
 * Returns 0 at once, whatever the flavour, arguments or environment.
 */
#include "run_program.h"

namespace tess {

int RunProgram(Flavour, const std::vector<std::string>&, Env&) { return 0; }

}  // namespace tess
