// For tests: what the machine under the test is like, and the skipping of
// a test whose subject the machine does not have, with the reason shown.

#ifndef TESSLINE_TESTING_TEST_PLATFORM_H_
#define TESSLINE_TESTING_TEST_PLATFORM_H_

#include <gtest/gtest.h>

#include <string>

#include "platform/child_process.h"

namespace tess {

// What a test may need of a POSIX machine.
enum class PosixNeed {
  kShell,           // /bin/sh and its tools as peers of a run
  kFileKinds,       // symbolic links, named pipes, permission bits
  kCaseSensitive,   // names that differ only in letter case are two files
  kSlashSeparator,  // "/" as the one separator the program writes
  kTerminal,        // a pseudo terminal
  kLongPaths,       // paths longer than 260 characters
};

inline const char* PosixNeedText(PosixNeed need) {
  switch (need) {
    case PosixNeed::kShell:
      return "needs /bin/sh and POSIX tools";
    case PosixNeed::kFileKinds:
      return "needs symbolic links, named pipes or permission bits";
    case PosixNeed::kCaseSensitive:
      return "needs a file system that tells letter case apart";
    case PosixNeed::kSlashSeparator:
      return "expects \"/\" as the separator the program writes";
    case PosixNeed::kTerminal:
      return "needs a pseudo terminal";
    case PosixNeed::kLongPaths:
      return "needs paths longer than 260 characters";
  }
  return "";
}

}  // namespace tess

// Skips the test on other machines, saying what it needs.
#define TESSLINE_POSIX_ONLY(need)                                    \
  do {                                                               \
    if (!::tess::MachineIsPosix()) {                                 \
      GTEST_SKIP() << "POSIX only: " << ::tess::PosixNeedText(need); \
    }                                                                \
  } while (0)

#endif  // TESSLINE_TESTING_TEST_PLATFORM_H_
