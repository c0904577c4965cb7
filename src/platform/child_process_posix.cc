// child_process.h on fork, exec, waitpid and mkfifo.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/child_process.h"

namespace tess {
namespace {

constexpr int kPollMilliseconds = 5;

// 5 ms is 5,000,000 ns, within the one second that tv_nsec may hold. A signal can cut the sleep
// short; the callers then just look again sooner.
void Pause() {
  timespec wait{0, kPollMilliseconds * 1000000L};
  nanosleep(&wait, nullptr);
}

// An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

// Wait collects the killed child, which would otherwise stay as a zombie. It also resets id_, so a
// child already waited for is not signalled again under a number that may have been reused.
ChildProcess::~ChildProcess() {
  if (id_ > 0) {
    Kill();
    Wait();
  }
}

int ChildProcess::Start(const std::string& program,
                        const std::vector<std::string>& arguments,
                        const std::vector<std::string>& assignments,
                        const std::string& directory,
                        const std::string& outputFile) {
  // Everything the child needs is made before the fork.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);

  // Only a failed fork comes back as an errno value. What goes wrong in the child shows later as
  // exit code 127.
  const pid_t child = fork();
  if (child < 0) return errno;
  if (child == 0) {
    const int input = open("/dev/null", O_RDONLY);
    int output = -1;
    if (outputFile == kNoReaderOutput) {
      int ends[2];
      if (pipe(ends) == 0) {
        // This was the only reading end, so a write by the program raises SIGPIPE or fails with
        // EPIPE.
        close(ends[0]);
        output = ends[1];
      }
    } else {
      output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    }
    // The output file is opened before chdir, so a relative name counts from the caller's
    // directory. A relative program path with a slash is looked up after it, from `directory`.
    if (input < 0 || output < 0 || chdir(directory.c_str()) != 0 ||
        dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
        dup2(output, STDERR_FILENO) < 0) {
      // _exit leaves out the exit handlers and the buffered output copied from the parent, which
      // would otherwise run or appear twice.
      _exit(127);
    }
    // The tests run on one thread, so the child may change its environment.
    for (const std::string& assignment : assignments) {
      putenv(const_cast<char*>(assignment.c_str()));
    }
    if (program.find('/') == std::string::npos) {
      execvp(program.c_str(), argv.data());
    } else {
      execv(program.c_str(), argv.data());
    }
    _exit(127);
  }
  id_ = child;
  return 0;
}

void ChildProcess::Kill() {
  if (id_ > 0) kill(static_cast<pid_t>(id_), SIGKILL);
}

int ChildProcess::Wait() {
  if (id_ <= 0) return -1;
  int status = 0;
  // A signal can interrupt the wait, so EINTR goes round again.
  while (waitpid(static_cast<pid_t>(id_), &status, 0) < 0) {
    if (errno != EINTR) {
      id_ = -1;
      return -1;
    }
  }
  id_ = -1;
  return ExitCodeOf(status);
}

// The child is looked at before the time, so 0 still gives one look, and 12 gives looks at 0, 5,
// 10 and 15. Running out of time leaves id_ set, so the child can still be killed or waited for.
bool ChildProcess::WaitFor(int milliseconds, int* exitCode) {
  if (id_ <= 0) return false;
  for (int waited = 0;; waited += kPollMilliseconds) {
    int status = 0;
    const pid_t done = waitpid(static_cast<pid_t>(id_), &status, WNOHANG);
    if (done == static_cast<pid_t>(id_)) {
      id_ = -1;
      *exitCode = ExitCodeOf(status);
      return true;
    }
    if (waited >= milliseconds) return false;
    Pause();
  }
}

bool MachineIsPosix() { return true; }

bool ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    const size_t end = directories.find(':', start);
    std::string directory = directories.substr(start, end - start);
    // An empty part of PATH means the current directory: "/a::/b" gives "/a", "." and "/b".
    if (directory.empty()) directory = ".";
    if (access((directory + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

NamedPipe::~NamedPipe() { CloseWriter(); }

int NamedPipe::Make(const std::string& path) {
  path_ = path;
  return mkfifo(path.c_str(), 0666) == 0 ? 0 : errno;
}

bool NamedPipe::WaitForReader(int milliseconds) {
  for (int waited = 0;; waited += kPollMilliseconds) {
    // Without a reader a non-blocking open for writing fails with ENXIO.
    fd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd_ >= 0) return true;
    if (errno != ENXIO || waited >= milliseconds) return false;
    Pause();
  }
}

bool NamedPipe::Write(std::string_view text) {
  if (fd_ < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = write(fd_, text.data() + done, text.size() - done);
    // WaitForReader opened the pipe non-blocking, so a full pipe gives EAGAIN until the reader has
    // taken something out.
    if (put < 0 && errno == EAGAIN) {
      Pause();
      continue;
    }
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// The reset makes a second call, such as the destructor's, do nothing.
void NamedPipe::CloseWriter() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace tess
