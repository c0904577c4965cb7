/*
 * Puts the overlay over the real machine's files and clock, and answers each program start from a
 * lookup alone, logging it for programCalls().
 */
#include "overlay/overlay_env.h"

namespace tess {

OverlayEnv::OverlayEnv(Env& real)
    : real_(real), overlay_(real.files(), [&real] { return real.Now(); }) {}

int OverlayEnv::RunAndWait(const std::string& program,
                           const std::vector<std::string>& arguments,
                           const std::string& workingDirectory) {
  const bool found = real_.CanStart(program);
  calls_.push_back({program, arguments, workingDirectory, found});
  return found ? 0 : 127;
}

}  // namespace tess
