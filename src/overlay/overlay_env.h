// The machine a run sees when nothing it does may reach the disk: the real
// Env, except that its files are an overlay (overlay_file_system.h) over
// the real ones and that programs are not started.  Each program call is
// recorded and answered as the real start would begin: 127 when the real
// machine has no such program to start (it is looked for, not run), else
// 0, so the run goes on as after a successful program.

#ifndef TESSLINE_OVERLAY_OVERLAY_ENV_H_
#define TESSLINE_OVERLAY_OVERLAY_ENV_H_

#include <optional>
#include <string>
#include <vector>

#include "overlay/overlay_file_system.h"
#include "platform/env.h"
#include "platform/file_system.h"

namespace tess {

class OverlayEnv : public Env {
 public:
  // A program the run would have started.
  struct ProgramCall {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingDirectory;
    bool found = true;  // false: the start would fail with 127
  };

  explicit OverlayEnv(Env& real);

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
  bool CanStart(const std::string& program) override {
    return real_.CanStart(program);
  }

  Env& real() { return real_; }
  OverlayFileSystem& overlay() { return overlay_; }
  const std::vector<ProgramCall>& programCalls() const { return calls_; }

 private:
  Env& real_;
  OverlayFileSystem overlay_;
  std::vector<ProgramCall> calls_;
};

}  // namespace tess

#endif  // TESSLINE_OVERLAY_OVERLAY_ENV_H_
