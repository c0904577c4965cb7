// Helpers for the end-to-end tests: running the real executables (and
// external tools) in a scratch home directory, and the rule for external
// programs: a missing tool skips the test with its reason, except when
// TESSLINE_REQUIRE_TOOLS is set (as in CI), where it fails.

#ifndef TESSLINE_TESTS_E2E_SUPPORT_H_
#define TESSLINE_TESTS_E2E_SUPPORT_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/files.h"
#include "testing/test_platform.h"

namespace tess::e2e {

struct CommandResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

// Runs `program` (a path, or a bare name looked up on PATH) with
// `arguments` in `directory`, with the extra environment assignments
// ("NAME=value"); standard input is empty.
inline CommandResult RunCommand(const std::string& directory,
                                const std::vector<std::string>& environment,
                                const std::string& program,
                                const std::vector<std::string>& arguments) {
  const std::string outputFile =
      WithTrailingSeparator(directory) + ".command-output";
  CommandResult result;
  ChildProcess child;
  if (child.Start(program, arguments, environment, directory, outputFile) ==
      0) {
    result.exitCode = child.Wait();
  }
  std::ifstream in(outputFile, std::ios::binary);
  result.output.assign(std::istreambuf_iterator<char>(in),
                       std::istreambuf_iterator<char>());
  in.close();
  std::remove(outputFile.c_str());
  return result;
}

// The environment assignment for a program run under strace: the leak
// check of a sanitizer build cannot work under ptrace and would end it.
inline std::string NoLeakCheckUnderTrace() {
  const char* options = std::getenv("ASAN_OPTIONS");
  std::string assignment = "ASAN_OPTIONS=";
  if (options != nullptr && *options != '\0') {
    assignment += std::string(options) + ":";
  }
  return assignment + "detect_leaks=0";
}

// True when `tool` is found on PATH.
inline bool ToolAvailable(const std::string& tool) {
  return ProgramOnPath(tool);
}

}  // namespace tess::e2e

// Skips the test when `tool` is missing, or fails it when
// TESSLINE_REQUIRE_TOOLS is set.  The tools are POSIX programs: elsewhere
// the test is skipped.
#define TESSLINE_REQUIRE_TOOL(tool)                              \
  do {                                                           \
    TESSLINE_POSIX_ONLY(::tess::PosixNeed::kShell);              \
    if (!::tess::e2e::ToolAvailable(tool)) {                     \
      if (std::getenv("TESSLINE_REQUIRE_TOOLS") != nullptr) {    \
        FAIL() << "required tool not found on PATH: " << (tool); \
      }                                                          \
      GTEST_SKIP() << "tool not found on PATH: " << (tool)       \
                   << " (install it to run this test)";          \
    }                                                            \
  } while (0)

#endif  // TESSLINE_TESTS_E2E_SUPPORT_H_
