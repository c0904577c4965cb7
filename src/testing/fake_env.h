// An Env for tests: a clock that stands still until told otherwise (sleeps
// advance it), a console that keeps what was written, the machine's file
// system unless a test puts another in its place, and a program starter
// that records each call and answers with a chosen exit code.

#ifndef TESSLINE_TESTING_FAKE_ENV_H_
#define TESSLINE_TESTING_FAKE_ENV_H_

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/file_system.h"
#include "platform/plain_console_layout.h"

namespace tess {

// Keeps the console output as plain text, laid out exactly as the real
// console does when its output is not a terminal (PlainConsoleLayout);
// colours leave no trace except in calls().
class RecordingConsole : public Console {
 public:
  void Clear() override;
  void WriteAt(int column, int row, int colour, std::string_view text) override;
  void SetColour(int colour) override;
  void Write(std::string_view text) override;
  void NewLine() override;

  // All text written so far, lines ended by "\n".
  const std::string& text() const { return text_; }
  // One entry per call, e.g. "WriteAt(1,1,15,Tessaline V1.27 DOS)".
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  std::string text_;
  std::vector<std::string> calls_;
  PlainConsoleLayout layout_;
};

class FakeEnv : public Env {
 public:
  struct ProgramCall {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingDirectory;
  };

  LocalTime Now() override { return now; }
  void SleepMilliseconds(int milliseconds) override;
  Console& console() override { return console_; }
  FileSystem& files() override { return *fileSystem; }
  std::optional<std::string> GetVariable(const std::string& name) override;
  std::string ExecutableDirectory() override { return executableDirectory; }
  int RunAndWait(const std::string& program,
                 const std::vector<std::string>& arguments,
                 const std::string& workingDirectory) override;
  // As a real machine: a program that cannot be started runs with 127.
  bool CanStart(const std::string&) override { return programExitCode != 127; }

  RecordingConsole& recording_console() { return console_; }

  LocalTime now{1998, 6, 5, 14, 3, 7, 0};
  FileSystem* fileSystem = &FileSystem::Default();
  std::map<std::string, std::string> variables;
  std::string executableDirectory = "/opt/tesslin/";
  std::vector<int> sleeps;        // milliseconds, in call order
  std::function<void()> onSleep;  // called after each sleep
  std::vector<ProgramCall> programCalls;
  int programExitCode = 0;

 private:
  RecordingConsole console_;
};

}  // namespace tess

#endif  // TESSLINE_TESTING_FAKE_ENV_H_
