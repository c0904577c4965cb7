// The report of a test run (-T): a run that reads everything a normal run
// reads and does everything it does on an OverlayEnv (overlay/overlay_env.h)
// instead of the real machine, and then tells what it would have changed
// and, with -T<dir>, exports the files it would have written.
//
// The summary is console text only: the run's log lines went to the
// overlay's copy of the log like every other write, and a summary line
// about the log itself would have nowhere honest to go.

#ifndef TESSLINE_RUN_TEST_RUN_REPORT_H_
#define TESSLINE_RUN_TEST_RUN_REPORT_H_

#include <optional>
#include <string>

#include "overlay/overlay_env.h"
#include "platform/file_system.h"
#include "util/language.h"

namespace tess {

// Readies `directory` for a test run's files: made with every missing
// level when absent.  Why it cannot take them (it is not empty, not a
// directory, or cannot be made); nullopt when it can.  English only: it is
// judged before the configuration tells the language.
std::optional<std::string> PrepareExportDirectory(FileSystem& files,
                                                  const std::string& directory);

// `path` relative to the current directory when it lies below it, else
// unchanged.
std::string PathForKeeper(const std::string& path);

// Writes the "would ..." lines: one per change, ordered by directory and
// then name, one per program not started, and the total line.
void ShowTestRunSummary(OverlayEnv& env, Language language);

// Writes every file the run changed, as the run left it, below
// `directory` (created when absent): a path below the current directory
// keeps its relative path there, any other its whole path (a drive "C:"
// becomes "C"); "." and ".." in a path are read away first, so nothing
// lands outside `directory`.  Stops at the first file that cannot be written
// and names it in a "! " line on the console; 0 when all were written, else
// that file's error.
[[nodiscard]] int ExportTestRun(OverlayEnv& env, const std::string& directory,
                                Language language);

}  // namespace tess

#endif  // TESSLINE_RUN_TEST_RUN_REPORT_H_
