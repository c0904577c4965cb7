// The real machine behind Env: the local clock, stdout as the console, the
// process environment and programs started with posix_spawnp.

#include <errno.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/plain_console_layout.h"

extern char** environ;

namespace tess {
namespace {

// ANSI colour number (30 + n) of each PC text colour 0..7; the PC order puts
// blue first, ANSI puts red first.  Colours 8..15 are the bright forms of
// the same eight.
constexpr int kAnsiOfPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr char kClearScreen[] = "\x1b[2J\x1b[H";
constexpr char kEraseToLineEnd[] = "\x1b[K";
constexpr char kResetAttributes[] = "\x1b[0m";

// The escape sequence for a PC text colour on a black background.
std::string ColourSequence(int colour) {
  int pc = colour & 15;
  int ansi = (pc < 8 ? 30 : 90) + kAnsiOfPcColour[pc & 7];
  return "\x1b[0;" + std::to_string(ansi) + ";40m";
}

// stdout as the PC screen.  On a terminal the screen is drawn with ANSI
// sequences (colours left out when NO_COLOR is set); anywhere else the
// output is plain text laid out by PlainConsoleLayout.
class PosixConsole : public Console {
 public:
  PosixConsole() {
    terminal_ = isatty(STDOUT_FILENO) == 1;
    const char* noColor = std::getenv("NO_COLOR");
    colours_ = terminal_ && (noColor == nullptr || *noColor == '\0');
  }

  ~PosixConsole() override {
    if (colourSent_) Put(kResetAttributes);
    std::fflush(stdout);
  }

  void Clear() override {
    if (terminal_) {
      Put(kClearScreen);
    } else {
      std::string out;
      layout_.Clear(&out);
      Put(out);
    }
    std::fflush(stdout);
  }

  void WriteAt(int column, int row, int colour,
               std::string_view text) override {
    if (terminal_) {
      SetColour(colour);
      std::string out =
          "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
      out += text;
      // A shorter text written over a longer one (a countdown from 10 to 9)
      // must not leave the end of the old one on the screen.
      if (!text.empty()) out += kEraseToLineEnd;
      Put(out);
    } else {
      std::string out;
      layout_.WriteAt(column, row, text, &out);
      Put(out);
    }
    std::fflush(stdout);
  }

  void SetColour(int colour) override {
    if (!colours_ || (colourSent_ && colour == colour_)) return;
    Put(ColourSequence(colour));
    colour_ = colour;
    colourSent_ = true;
  }

  void Write(std::string_view text) override {
    if (terminal_) {
      Put(text);
    } else {
      std::string out;
      layout_.Write(text, &out);
      Put(out);
    }
  }

  void NewLine() override {
    if (terminal_) {
      Put("\n");
    } else {
      std::string out;
      layout_.NewLine(&out);
      Put(out);
    }
    std::fflush(stdout);
  }

 private:
  static void Put(std::string_view bytes) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  }

  bool terminal_ = false;
  bool colours_ = false;
  bool colourSent_ = false;
  int colour_ = 7;
  PlainConsoleLayout layout_;
};

class PosixEnv : public Env {
 public:
  LocalTime Now() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    LocalTime result;
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    // A leap second reads as the last ordinary one.
    result.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    result.hundredths = static_cast<int>(now.tv_nsec / 10000000);
    return result;
  }

  void SleepMilliseconds(int milliseconds) override {
    if (milliseconds <= 0) return;
    timespec wait{};
    wait.tv_sec = milliseconds / 1000;
    wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    timespec rest{};
    while (nanosleep(&wait, &rest) != 0 && errno == EINTR) wait = rest;
  }

  Console& console() override { return console_; }

  std::optional<std::string> GetVariable(const std::string& name) override {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  }

  std::string ExecutableDirectory() override {
    std::string buffer(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) {
      return "./";
    }
    buffer.resize(static_cast<size_t>(length));
    size_t slash = buffer.rfind('/');
    if (slash == std::string::npos) return "./";
    return buffer.substr(0, slash + 1);
  }

  int RunAndWait(const std::string& program,
                 const std::vector<std::string>& arguments) override {
    constexpr int kCannotStart = 127;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    // What the program wrote so far must stand before the child's output.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(),
                     environ) != 0) {
      return kCannotStart;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) return kCannotStart;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return kCannotStart;
  }

 private:
  PosixConsole console_;
};

}  // namespace

Env& Env::Default() {
  static PosixEnv env;
  return env;
}

}  // namespace tess
