// The seam between the program and the machine it runs on: the clock, the
// console, the files, the environment and the starting of other programs.
// The program reaches all of them through one Env, so a test can put a fake
// in its place.

#ifndef TESSLINE_PLATFORM_ENV_H_
#define TESSLINE_PLATFORM_ENV_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

class FileSystem;  // file_system.h

// A reading of the local clock.
struct LocalTime {
  int year = 0;        // in full, e.g. 1998
  int month = 0;       // 1..12
  int day = 0;         // 1..31
  int hour = 0;        // 0..23
  int minute = 0;      // 0..59
  int second = 0;      // 0..59
  int hundredths = 0;  // 0..99
};

// The 80-column PC text screen as the program sees it.  Rows and columns
// count from 1; colours are the 16 standard PC text colours, on black.
class Console {
 public:
  virtual ~Console() = default;

  // Clears the screen and puts the cursor at column 1, row 1.
  virtual void Clear() = 0;
  // Sets the colour, moves the cursor to (column, row) and writes the text
  // without a line end; the cursor stays behind the text.  An empty text
  // only sets the colour and moves the cursor.
  virtual void WriteAt(int column, int row, int colour,
                       std::string_view text) = 0;
  // Sets the colour for all later output.
  virtual void SetColour(int colour) = 0;
  // Writes the text at the cursor, without a line end.
  virtual void Write(std::string_view text) = 0;
  // Ends the current line.
  virtual void NewLine() = 0;
};

class Env {
 public:
  virtual ~Env() = default;

  // The real machine: local clock, the process's terminal or pipe, the
  // process environment, programs started directly (no shell).
  static Env& Default();

  virtual LocalTime Now() = 0;
  virtual void SleepMilliseconds(int milliseconds) = 0;
  virtual Console& console() = 0;
  // Every file and directory the program touches.
  virtual FileSystem& files() = 0;

  // The value of an environment variable; nullopt when it is not set.
  virtual std::optional<std::string> GetVariable(const std::string& name) = 0;
  // The directory of the running executable, ending in "/".
  virtual std::string ExecutableDirectory() = 0;

  // Starts `program` with `arguments` (argv[1..]) directly, without a shell,
  // in `workingDirectory` (empty: the current directory of the run), waits
  // for it and returns its exit code.  A name without "/" is searched on
  // PATH; a relative name with "/" is taken relative to the current
  // directory of the run, not to `workingDirectory`.  A program that cannot
  // be started, or a working directory that cannot be entered, gives 127;
  // a program ended by a signal gives 128 + the signal number.
  virtual int RunAndWait(const std::string& program,
                         const std::vector<std::string>& arguments,
                         const std::string& workingDirectory) = 0;
  // True when RunAndWait would find `program` as a file it can start,
  // looked up as RunAndWait looks it up; nothing is started.
  virtual bool CanStart(const std::string& program) = 0;
};

}  // namespace tess

#endif  // TESSLINE_PLATFORM_ENV_H_
