// child_process.h on CreateProcess.  Windows keeps its named pipes out of
// the file system, so no pipe can stand where a run looks for a file.

#include <errno.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/child_process.h"
#include "platform/win32_command_line.h"
#include "platform/win32_error.h"

namespace tess {
namespace {

// The exit code of a killed child, as a POSIX shell reports SIGKILL.
constexpr UINT kKilledExitCode = 128 + 9;

// Kept as an integer in the class, the handle does not bring windows.h into the header.
HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// This process's environment with the assignments put over it, as the
// block CreateProcess takes.
std::string EnvironmentWith(const std::vector<std::string>& assignments) {
  std::vector<std::string> entries;
  if (char* block = GetEnvironmentStringsA()) {
    // The block is a row of null-ended strings with an empty one at its end. Each step passes the
    // entry just copied and its null, so "A=1" moves on by 4.
    for (const char* at = block; *at != '\0'; at += entries.back().size() + 1) {
      entries.emplace_back(at);
    }
    FreeEnvironmentStringsA(block);
  }
  for (const std::string& assignment : assignments) {
    // The "=" stays in the name, so "PATH=" does not also remove "PATHEXT=...". Case is ignored
    // because Windows ignores it in variable names.
    const std::string name = assignment.substr(0, assignment.find('=') + 1);
    std::erase_if(entries, [&name](const std::string& entry) {
      return _strnicmp(entry.c_str(), name.c_str(), name.size()) == 0;
    });
    entries.push_back(assignment);
  }
  std::string block;
  for (const std::string& entry : entries) {
    block += entry;
    block += '\0';
  }
  // Each entry has its own null already; this further one ends the block.
  block += '\0';
  return block;
}

}  // namespace

// Here handle_, not id_, tells whether a child is held; Wait closes and clears it.
ChildProcess::~ChildProcess() {
  if (handle_ != 0) {
    Kill();
    Wait();
  }
}

int ChildProcess::Start(const std::string& program,
                        const std::vector<std::string>& arguments,
                        const std::vector<std::string>& assignments,
                        const std::string& directory,
                        const std::string& outputFile) {
  std::string commandLine;
  // CreateProcess takes one string instead of a list, so program and arguments are quoted and
  // joined with spaces for the child to split again.
  AppendQuoted(program, &commandLine);
  for (const std::string& argument : arguments) {
    commandLine += ' ';
    AppendQuoted(argument, &commandLine);
  }
  // TRUE makes the handles inheritable, without which the child could not use them as its standard
  // streams.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ, &inherited,
                             OPEN_EXISTING, 0, nullptr);
  HANDLE output = INVALID_HANDLE_VALUE;
  if (outputFile == kNoReaderOutput) {
    HANDLE reader = nullptr;
    if (CreatePipe(&reader, &output, &inherited, 0)) {
      // Closed before the start: this end is inheritable too, and a copy in the child would keep
      // the pipe readable.
      CloseHandle(reader);
    } else {
      output = INVALID_HANDLE_VALUE;
    }
  } else {
    output = CreateFileA(outputFile.c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE) {
    // Read before the CloseHandle calls, which may change the last error.
    const int error = LastErrno();
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    return error;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  std::string environment = EnvironmentWith(assignments);
  PROCESS_INFORMATION child{};
  // A bare name is looked up by CreateProcess itself, PATH included.
  const bool bare = program.find_first_of("\\/:") == std::string::npos;
  const BOOL started = CreateProcessA(
      bare ? nullptr : program.c_str(), commandLine.data(), nullptr, nullptr,
      TRUE, 0, environment.data(),
      directory.empty() ? nullptr : directory.c_str(), &startup, &child);
  const int error = started ? 0 : LastErrno();
  // The child has its own copies by now. Keeping these would hold the output open in this process
  // as well.
  CloseHandle(input);
  CloseHandle(output);
  if (!started) return error;
  // Only the process handle is kept. While it is open, Windows does not give the child's id to
  // another process.
  CloseHandle(child.hThread);
  id_ = child.dwProcessId;
  handle_ = reinterpret_cast<intptr_t>(child.hProcess);
  return 0;
}

void ChildProcess::Kill() {
  // The child then ends with 137, the number that Wait gives on POSIX after SIGKILL.
  if (handle_ != 0) TerminateProcess(AsHandle(handle_), kKilledExitCode);
}

int ChildProcess::Wait() {
  int exitCode = -1;
  if (!WaitFor(INFINITE, &exitCode)) return -1;
  return exitCode;
}

bool ChildProcess::WaitFor(int milliseconds, int* exitCode) {
  if (handle_ == 0) return false;
  HANDLE process = AsHandle(handle_);
  // INFINITE passed as an int is -1, and just that value is turned back into an endless wait.
  // Other negative values count as 0, so they look once and return.
  const DWORD wait =
      milliseconds == static_cast<int>(INFINITE)
          ? INFINITE
          : static_cast<DWORD>(milliseconds < 0 ? 0 : milliseconds);
  // After a timeout the handle stays open, so the child can still be killed or waited for.
  if (WaitForSingleObject(process, wait) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  *exitCode = GetExitCodeProcess(process, &code) ? static_cast<int>(code) : -1;
  CloseHandle(process);
  handle_ = 0;
  id_ = -1;
  return true;
}

bool MachineIsPosix() { return false; }

bool ProgramOnPath(const std::string& name) {
  char found[MAX_PATH];
  // ".exe" is added only to a name without an extension. A path too long for the buffer returns
  // the length needed, which is not 0 and so also counts as found.
  return SearchPathA(nullptr, name.c_str(), ".exe", sizeof found, found,
                     nullptr) != 0;
}

NamedPipe::~NamedPipe() { CloseWriter(); }

int NamedPipe::Make(const std::string& path) {
  path_ = path;
  return ENOSYS;
}

bool NamedPipe::WaitForReader(int) { return false; }

bool NamedPipe::Write(std::string_view) { return false; }

void NamedPipe::CloseWriter() { fd_ = -1; }

}  // namespace tess
