// The log file and its echo on the console.  Every report of the program
// goes through LogLine: the line gets a marker for its kind, the date and
// time and the tag TSLIN, and is appended to the log file, which is opened
// and closed for every line; the console shows the text alone.
//
// Log line layout (the part in front of the text is always 24 characters):
//
//   columns  1-2   marker ("* ", "+ ", "! ", "# ", "- ")
//   columns  3-8   date: two-digit day, month abbreviation right-aligned
//                  in four columns ("05 Jan")
//   column   9     blank
//   columns 10-17  time hh:mm:ss
//   columns 18-24  " TSLIN "
//   columns 25-    the text; the whole line is cut after 255 characters
//
// A new log file starts with a header line and an empty line.

#ifndef TESSLINE_CONTEXT_LOG_H_
#define TESSLINE_CONTEXT_LOG_H_

#include <string>
#include <string_view>

#include "platform/env.h"

namespace tess {

// Where the parts of a log line stand (see the layout above).
inline constexpr int kLogTextColumn = 25;    // counted from 1
inline constexpr size_t kLogTagOffset = 17;  // counted from 0
inline constexpr std::string_view kLogTag = " TSLIN ";

// The PC text colours the program draws with, on a black background.
inline constexpr int kColourLightGrey = 7;
inline constexpr int kColourLightBlue = 9;
inline constexpr int kColourLightCyan = 11;
inline constexpr int kColourLightRed = 12;
inline constexpr int kColourYellow = 14;
inline constexpr int kColourWhite = 15;

enum class LogLevel {
  kRun = 0,      // "* " start and end of a run
  kStep = 1,     // "+ " steps of the update processing
  kWarning = 2,  // "! " warnings
  kInfo = 3,     // "# " information
  kError = 4,    // "- " errors found in an update
  kEmpty = 9,    // an empty log line, nothing on the console
};

// The text of a failure on a file: `lead`, `path`, `joint` (": " unless
// given, or words that end in it), the words of the errno value `error`
// and `tail`.  Every such message of the program is built here.  A path
// too long for one log line loses its middle to "..." so that the reason
// and the tail after it are never cut off.
std::string FailureText(std::string_view lead, std::string_view path,
                        std::string_view joint, int error,
                        std::string_view tail = {});
inline std::string FailureText(std::string_view lead, std::string_view path,
                               int error, std::string_view tail = {}) {
  return FailureText(lead, path, ": ", error, tail);
}

class Log {
 public:
  // `versionTag` goes into the header line of a new log file.  An empty
  // `path` writes no file: the lines are shown on the console alone, for a
  // run that must leave every file as it is.
  Log(Env& env, std::string path, std::string_view versionTag);

  // Appends one line and echoes the text on the console.  Never fails
  // towards the caller: a log file that cannot be written loses the line,
  // the console still shows it.
  void LogLine(LogLevel level, std::string_view text);

  // The path of the log file.
  const std::string& path() const { return path_; }

 private:
  void WriteToFile(LogLevel level, std::string_view line);

  Env& env_;
  std::string path_;
  // The file the lines go to (path_ in the letter case found), once a line
  // has been written there; empty before.
  std::string target_;
  std::string versionTag_;
  // The line being put together; kept for its room.
  std::string line_;
};

// "05 Jan" and "14:03:07" of a clock reading.
std::string DateText(const LocalTime& time);
std::string TimeText(const LocalTime& time);

}  // namespace tess

#endif  // TESSLINE_CONTEXT_LOG_H_
