/*
 * Records what the code under test does to its environment and answers from values the test has
 * set. Console calls go into a call list and, colour changes aside, through the layout into plain
 * text; sleeps move the clock instead of waiting.
 */
#include "testing/fake_env.h"

#include <string>

namespace tess {

void RecordingConsole::Clear() {
  calls_.push_back("Clear()");
  layout_.Clear(&text_);
}

void RecordingConsole::WriteAt(int column, int row, int colour,
                               std::string_view text) {
  calls_.push_back("WriteAt(" + std::to_string(column) + "," +
                   std::to_string(row) + "," + std::to_string(colour) + "," +
                   std::string(text) + ")");
  layout_.WriteAt(column, row, text, &text_);
}

void RecordingConsole::SetColour(int colour) {
  calls_.push_back("SetColour(" + std::to_string(colour) + ")");
}

void RecordingConsole::Write(std::string_view text) {
  calls_.push_back("Write(" + std::string(text) + ")");
  layout_.Write(text, &text_);
}

void RecordingConsole::NewLine() {
  calls_.push_back("NewLine()");
  layout_.NewLine(&text_);
}

void FakeEnv::SleepMilliseconds(int milliseconds) {
  sleeps.push_back(milliseconds);
  now.second += milliseconds / 1000;
  // From 7.90 s, a sleep of 1250 ms gives 8 s and 115 hundredths, carried to 9.15 s; a rest below
  // 10 ms is lost.
  now.hundredths += (milliseconds % 1000) / 10;
  if (now.hundredths >= 100) {
    now.hundredths -= 100;
    ++now.second;
  }
  while (now.second >= 60) {
    now.second -= 60;
    ++now.minute;
  }
  // Called last, so the callback sees the advanced clock and the recorded sleep.
  if (onSleep) onSleep();
}

std::optional<std::string> FakeEnv::GetVariable(const std::string& name) {
  auto it = variables.find(name);
  // An unset variable gives nullopt, one set to "" an empty string.
  if (it == variables.end()) return std::nullopt;
  return it->second;
}

int FakeEnv::RunAndWait(const std::string& program,
                        const std::vector<std::string>& arguments,
                        const std::string& workingDirectory) {
  // Recorded even when the exit code is 127, so failed starts show up too.
  programCalls.push_back({program, arguments, workingDirectory});
  return programExitCode;
}

}  // namespace tess
