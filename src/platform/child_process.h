// For tests: a program started and left running, so that a test can make
// two runs meet, or kill one in the middle; and a named pipe, which stops
// a run that reads it until the test feeds it.

#ifndef TESSLINE_PLATFORM_CHILD_PROCESS_H_
#define TESSLINE_PLATFORM_CHILD_PROCESS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

// As the output file of ChildProcess::Start: the child's output goes into a
// pipe whose reading end is closed, as into a reader that went away.
inline constexpr std::string_view kNoReaderOutput = "|";

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();  // a child still running is killed and waited for
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `program` (a path, or a bare name looked up on PATH) with
  // `arguments` in `directory`, with the
  // environment of this process plus `assignments` ("NAME=value"); its
  // input is empty and its output goes to `outputFile`.  An errno value.
  [[nodiscard]] int Start(const std::string& program,
                          const std::vector<std::string>& arguments,
                          const std::vector<std::string>& assignments,
                          const std::string& directory,
                          const std::string& outputFile);
  int64_t id() const { return id_; }

  // Ends the child at once (SIGKILL), as a power cut would.
  void Kill();
  // Waits for the end: the exit code, or 128 + the signal number.
  int Wait();
  // True when the child has ended within `milliseconds`; *exitCode as Wait.
  bool WaitFor(int milliseconds, int* exitCode);

 private:
  int64_t id_ = -1;
  // Where the system names a process by a handle besides its id (Windows).
  [[maybe_unused]] intptr_t handle_ = 0;
};

// True on POSIX machines.
bool MachineIsPosix();

// True when a program of that bare name is found on PATH.
bool ProgramOnPath(const std::string& name);

// A named pipe at `path`.  A run that opens it for reading stops until a
// writer comes and gives it an end.  Windows keeps named pipes out of the
// file system: Make gives ENOSYS there.
class NamedPipe {
 public:
  NamedPipe() = default;
  ~NamedPipe();  // closes the writing end; the pipe itself stays
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;

  [[nodiscard]] int Make(const std::string& path);
  // True when a reader opened the pipe within `milliseconds`; the writing
  // end is then kept open, so the reader waits for Write and CloseWriter.
  [[nodiscard]] bool WaitForReader(int milliseconds);
  // Writes the text; the reader sees no end before CloseWriter.
  [[nodiscard]] bool Write(std::string_view text);
  void CloseWriter();

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace tess

#endif  // TESSLINE_PLATFORM_CHILD_PROCESS_H_
