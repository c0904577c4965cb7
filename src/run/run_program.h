// One run of the program from the start screen to the exit code: the only
// place that knows every phase and the only one that decides how the
// process ends.

#ifndef TESSLINE_RUN_RUN_PROGRAM_H_
#define TESSLINE_RUN_RUN_PROGRAM_H_

#include <string>
#include <vector>

#include "context/flavour.h"
#include "platform/env.h"

namespace tess {

inline constexpr int kExitOk = 0;
inline constexpr int kExitOtherCopyActive = 9;
inline constexpr int kExitNoConfiguration = 99;

// Runs the program with the arguments argv[1..] and gives the exit code.
int RunProgram(Flavour flavour, const std::vector<std::string>& arguments,
               Env& env);

}  // namespace tess

#endif  // TESSLINE_RUN_RUN_PROGRAM_H_
