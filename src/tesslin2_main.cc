// tesslin2: the OS/2 flavour.
#include <string>
#include <vector>

#include "platform/memory.h"
#include "run/run_program.h"

// Hands RunProgram the real environment and returns its result as the exit code.
int main(int argc, char** argv) {
  // Runs before the argument strings are allocated.
  tess::KeepFreedMemory();
  return tess::RunProgram(tess::Flavour::kOs2,
                          std::vector<std::string>(argv + 1, argv + argc),
                          tess::Env::Default());
}
