// The real machine behind Env: the local clock, stdout as the console (ANSI
// on a terminal, plain text otherwise), the process environment and
// programs started with posix_spawnp (in a chosen working directory).

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/stream_console.h"

extern char** environ;

namespace tess {
namespace {

ConsoleStyle StyleOfStdout() {
  if (isatty(STDOUT_FILENO) != 1) return ConsoleStyle::kPlain;
  // https://no-color.org: set and not empty means no colours.
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor != nullptr && *noColor != '\0') {
    return ConsoleStyle::kAnsiMonochrome;
  }
  return ConsoleStyle::kAnsiColour;
}

bool Startable(const std::string& file) {
  struct stat status {};
  return stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(file.c_str(), X_OK) == 0;
}

class PosixEnv : public Env {
 public:
  LocalTime Now() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Every log line asks; the local time is worked out once a second.
    if (!lastSecond_ || *lastSecond_ != now.tv_sec) {
      tm local{};
      localtime_r(&now.tv_sec, &local);
      lastTime_.year = local.tm_year + 1900;
      lastTime_.month = local.tm_mon + 1;
      lastTime_.day = local.tm_mday;
      lastTime_.hour = local.tm_hour;
      lastTime_.minute = local.tm_min;
      // A leap second reads as the last ordinary one.
      lastTime_.second = local.tm_sec > 59 ? 59 : local.tm_sec;
      lastSecond_ = now.tv_sec;
    }
    LocalTime result = lastTime_;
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
  FileSystem& files() override { return FileSystem::Default(); }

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
                 const std::vector<std::string>& arguments,
                 const std::string& workingDirectory) override {
    constexpr int kCannotStart = 127;
    // The child changes its directory before the program is looked up, so
    // a relative name with "/" is made absolute against ours first.
    const std::string file =
        !workingDirectory.empty() && program.find('/') != std::string::npos
            ? AbsolutePath(program)
            : program;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return kCannotStart;
    if (!workingDirectory.empty() &&
        posix_spawn_file_actions_addchdir_np(&actions,
                                             workingDirectory.c_str()) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return kCannotStart;
    }
    // The archiver gets the signals as a program started from a shell has
    // them: a broken pipe ends it as it expects, whatever this run ignores.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return kCannotStart;
    }
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // What the program wrote so far must stand before the child's output.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = 0;
    const int spawnError = posix_spawnp(&child, file.c_str(), &actions,
                                        &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) return kCannotStart;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) return kCannotStart;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return kCannotStart;
  }

  bool CanStart(const std::string& program) override {
    if (program.empty()) return false;
    if (program.find('/') != std::string::npos) return Startable(program);
    // As posix_spawnp searches: PATH, or the C library's default without
    // it; an empty entry is the current directory.
    const char* path = std::getenv("PATH");
    const std::string directories = path != nullptr ? path : "/bin:/usr/bin";
    size_t start = 0;
    for (;;) {
      const size_t end = directories.find(':', start);
      const std::string directory = directories.substr(start, end - start);
      if (Startable((directory.empty() ? "." : directory) + "/" + program)) {
        return true;
      }
      if (end == std::string::npos) return false;
      start = end + 1;
    }
  }

 private:
  StreamConsole console_{stdout, StyleOfStdout()};
  // The second Now() worked out last, and its local time.
  std::optional<time_t> lastSecond_;
  LocalTime lastTime_;
};

}  // namespace

Env& Env::Default() {
  static PosixEnv& env = *[] {
    // Under a file-size limit a write past it would kill the run, leaving
    // its busy file and half-written files behind; ignored, the write
    // fails with EFBIG and is handled like any failed write.
    signal(SIGXFSZ, SIG_IGN);
    // The console only echoes the log: a reader that went away (a pipe
    // into `head`) must not end the run with its busy file and half its
    // work left behind.  Writes to it then fail, and are let go.
    signal(SIGPIPE, SIG_IGN);
    return new PosixEnv;
  }();
  return env;
}

}  // namespace tess
