/*
 * Runs scripted console calls through the plain text layout and compares the whole text they
 * leave. One table of scripts serves two tests: the first drives PlainConsoleLayout directly, the
 * second sends the same calls to RecordingConsole, so the two cannot drift apart unnoticed. A new
 * case in the table is therefore checked against both.
 */
#include "platform/plain_console_layout.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "testing/fake_env.h"

namespace tess {
namespace {

// One console call: kind, column, row, text.
struct Call {
  char kind;  // 'C' Clear, 'A' WriteAt, 'W' Write, 'N' NewLine
  int column = 0;
  int row = 0;
  std::string text;
};

Call At(int column, int row, std::string text) {
  return {'A', column, row, std::move(text)};
}
// Text at the cursor has no position of its own; the zeros only fill the fields, and the 'W'
// branches do not read them.
Call Put(std::string text) { return {'W', 0, 0, std::move(text)}; }
const Call kClear{'C', 0, 0, ""};
const Call kNewLine{'N', 0, 0, ""};

// One layout object serves the whole script, because the line ends and blanks written for a call
// depend on the row and column the earlier calls left behind.
std::string Render(const std::vector<Call>& calls) {
  PlainConsoleLayout layout;
  std::string out;
  for (const Call& call : calls) {
    switch (call.kind) {
      case 'C':
        layout.Clear(&out);
        break;
      case 'A':
        layout.WriteAt(call.column, call.row, call.text, &out);
        break;
      case 'W':
        layout.Write(call.text, &out);
        break;
      case 'N':
        layout.NewLine(&out);
        break;
    }
  }
  return out;
}

struct Case {
  const char* name;
  std::vector<Call> calls;
  std::string text;
};

const std::vector<Case>& Cases() {
  // Rows and columns count from 1. In the first case the 19 characters of the title leave the next
  // free column at 20, so text placed at column 49 needs 49 - 20 = 29 blanks. The steps from row 2
  // to 4 and from 4 to 6 give two line ends each, though nothing is written there. In the
  // countdown, column 9 already lies behind the end of the line from the second number on, so each
  // later number gets one blank.
  static const std::vector<Case> kCases = {
      {"start screen and first log line",
       {kClear, At(1, 1, "Tessaline V1.27 DOS"), At(49, 1, "Pointlist-Utility"),
        At(1, 2, "(c) notice"), At(1, 4, ""), At(1, 6, ""),
        Put("Start, Tessaline V1.27 DOS"), kNewLine, kNewLine},
       "Tessaline V1.27 DOS" + std::string(29, ' ') +
           "Pointlist-Utility\n"
           "(c) notice\n\n\n\nStart, Tessaline V1.27 DOS\n\n"},
      {"countdown rewritten at one place stays on one line",
       {At(1, 10, "Waiting"), At(9, 10, "12"), At(9, 10, "11"), At(9, 10, "10"),
        At(9, 10, "9"), At(9, 10, "0"), kNewLine, kNewLine},
       "\n\n\n\n\n\n\n\n\nWaiting 12 11 10 9 0\n\n"},
      {"text at the cursor joins without a blank",
       {At(10, 6, "["), At(11, 6, "-C"), At(13, 6, "<cfg>"), At(18, 6, "]")},
       "\n\n\n\n\n         [-C<cfg>]"},
      {"earlier row starts a fresh line unless the line is empty",
       {Put("one"), kNewLine, Put("two"), kNewLine, Put("three"),
        At(1, 2, "again"), kNewLine, At(3, 1, "up")},
       "one\ntwo\nthree\nagain\n  up"},
      {"cursor move alone writes nothing",
       {At(1, 1, "a"), At(40, 1, ""), kNewLine, At(5, 3, "")},
       "a\n\n"},
      {"write follows a moved cursor",
       {At(1, 1, "abc"), At(10, 1, ""), Put("x"), At(2, 1, ""), Put("y")},
       "abc      x y"},
      {"clear ends a started line and begins at row 1 again",
       {At(1, 3, "old"), kClear, At(1, 1, "new"), At(1, 2, "line")},
       "\n\nold\nnew\nline"},
      {"clear after a line end adds nothing",
       {Put("old"), kNewLine, kClear, At(5, 1, "new")},
       "old\n    new"},
  };
  return kCases;
}

TEST(PlainConsoleLayoutTest, CallSequences) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Render(c.calls), c.text);
  }
}

// The test console lays its text out by the same rules.
TEST(PlainConsoleLayoutTest, RecordingConsoleUsesTheLayout) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    RecordingConsole console;
    for (const Call& call : c.calls) {
      switch (call.kind) {
        case 'C':
          console.Clear();
          break;
        case 'A':
          // The expected texts hold no colour, so one fixed value does for every call.
          console.WriteAt(call.column, call.row, 7, call.text);
          break;
        case 'W':
          console.Write(call.text);
          break;
        case 'N':
          console.NewLine();
          break;
      }
    }
    EXPECT_EQ(console.text(), c.text);
  }
}

}  // namespace
}  // namespace tess
