// The test run (-T): a run that reads everything a normal run reads and
// does everything it does, on an overlay (overlay_file_system.h) instead of
// the disk, and then tells what it would have changed.
//
// TestRunEnv is the machine such a run sees: the real one, except that its
// files are the overlay's and that programs (the archiver) are not started;
// each call is recorded and answered with exit code 0, so the run goes on
// as after a successful archiver.
//
// The summary is console text only: the run's log lines went to the
// overlay's copy of the log like every other write, and a summary line
// about the log itself would have nowhere honest to go.

#ifndef TESSLINE_CORE_TEST_RUN_H_
#define TESSLINE_CORE_TEST_RUN_H_

#include <optional>
#include <string>
#include <vector>

#include "core/language.h"
#include "core/overlay_file_system.h"
#include "platform/env.h"
#include "platform/file_system.h"

namespace tess {

class TestRunEnv : public Env {
 public:
  // A program the run would have started.
  struct ProgramCall {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingDirectory;
  };

  explicit TestRunEnv(Env& real);

  LocalTime Now() override { return real_.Now(); }
  void SleepMilliseconds(int milliseconds) override {
    real_.SleepMilliseconds(milliseconds);
  }
  Console& console() override { return real_.console(); }
  FileSystem& files() override { return overlay_; }
  std::optional<std::string> GetVariable(const std::string& name) override {
    return real_.GetVariable(name);
  }
  std::string ExecutableDirectory() override {
    return real_.ExecutableDirectory();
  }
  int RunAndWait(const std::string& program,
                 const std::vector<std::string>& arguments,
                 const std::string& workingDirectory) override;

  Env& real() { return real_; }
  OverlayFileSystem& overlay() { return overlay_; }
  const std::vector<ProgramCall>& programCalls() const { return calls_; }

 private:
  Env& real_;
  OverlayFileSystem overlay_;
  std::vector<ProgramCall> calls_;
};

// Why `directory` cannot take a test run's files (it is not empty, or not
// a directory); nullopt when it can (empty, or absent).  English only: it
// is judged before the configuration tells the language.
std::optional<std::string> ExportDirectoryProblem(FileSystem& files,
                                                  const std::string& directory);

// `path` relative to the current directory when it lies below it, else
// unchanged.
std::string PathForKeeper(const std::string& path);

// Writes the "would ..." lines: one per change, ordered by directory and
// then name, one per program not started, and the total line.
void ShowTestRunSummary(TestRunEnv& env, Language language);

// Writes every file the run changed, as the run left it, below
// `directory` (created when absent): a path below the current directory
// keeps its relative path there, any other its whole path (a drive "C:"
// becomes "C").  Stops at the first file that cannot be written and names
// it in a "! " line on the console; 0 when all were written, else that
// file's error.
[[nodiscard]] int ExportTestRun(TestRunEnv& env, const std::string& directory,
                                Language language);

}  // namespace tess

#endif  // TESSLINE_CORE_TEST_RUN_H_
