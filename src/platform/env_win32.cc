// The real machine behind Env on Windows: the local clock, stdout as the
// console (the console's virtual-terminal mode for colours and cursor
// positions, plain text when stdout is a file or a pipe), the process
// environment and programs started with CreateProcess.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/stream_console.h"
#include "platform/win32_command_line.h"

namespace tess {
namespace {

constexpr int kCannotStart = 127;

ConsoleStyle StyleOfStdout() {
  // A console answers GetConsoleMode; a file, a pipe and NUL do not (the C
  // library's isatty takes NUL for a terminal).
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (output == nullptr || output == INVALID_HANDLE_VALUE ||
      !GetConsoleMode(output, &mode)) {
    return ConsoleStyle::kPlain;
  }
  // Consoles older than Windows 10 know no escape sequences: they get
  // plain text.
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0 &&
      !SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    return ConsoleStyle::kPlain;
  }
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor != nullptr && *noColor != '\0') {
    return ConsoleStyle::kAnsiMonochrome;
  }
  return ConsoleStyle::kAnsiColour;
}

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The standard handles of this process that a child may inherit: the only
// handles it gets.
std::vector<HANDLE> StandardHandles() {
  std::vector<HANDLE> handles;
  for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        std::find(handles.begin(), handles.end(), handle) != handles.end()) {
      continue;
    }
    if (SetHandleInformation(handle, HANDLE_FLAG_INHERIT,
                             HANDLE_FLAG_INHERIT)) {
      handles.push_back(handle);
    }
  }
  return handles;
}

class Win32Env : public Env {
 public:
  LocalTime Now() override {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return LocalTime{now.wYear,
                     now.wMonth,
                     now.wDay,
                     now.wHour,
                     now.wMinute,
                     std::min<int>(now.wSecond, 59),
                     now.wMilliseconds / 10};
  }

  void SleepMilliseconds(int milliseconds) override {
    if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
  }

  Console& console() override { return console_; }
  FileSystem& files() override { return FileSystem::Default(); }

  std::optional<std::string> GetVariable(const std::string& name) override {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  }

  std::string ExecutableDirectory() override {
    std::string buffer(MAX_PATH, '\0');
    for (;;) {
      const DWORD length =
          GetModuleFileNameA(nullptr, buffer.data(), buffer.size());
      if (length == 0) return ".\\";
      if (length < buffer.size()) {
        buffer.resize(length);
        break;
      }
      buffer.resize(buffer.size() * 2);
    }
    const std::string directory = DirectoryPart(buffer);
    return directory.empty() ? ".\\" : directory;
  }

  int RunAndWait(const std::string& program,
                 const std::vector<std::string>& arguments,
                 const std::string& workingDirectory) override {
    // The child starts in its own directory, so a relative name with a
    // directory part is made absolute against ours first.
    const std::string file = !workingDirectory.empty() && !IsBareName(program)
                                 ? AbsolutePath(program)
                                 : program;
    std::string commandLine;
    AppendQuoted(file, &commandLine);
    for (const std::string& argument : arguments) {
      commandLine += ' ';
      AppendQuoted(argument, &commandLine);
    }

    std::vector<HANDLE> handles = StandardHandles();
    STARTUPINFOEXA startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.StartupInfo.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.StartupInfo.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::vector<char> attributes;
    DWORD flags = 0;
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    attributes.resize(size);
    auto* list =
        reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    bool listMade = false;
    if (!handles.empty() && size > 0 &&
        InitializeProcThreadAttributeList(list, 1, 0, &size)) {
      listMade = true;
      if (UpdateProcThreadAttribute(
              list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
              handles.size() * sizeof(HANDLE), nullptr, nullptr)) {
        startup.lpAttributeList = list;
        flags |= EXTENDED_STARTUPINFO_PRESENT;
      }
    }
    // What the program wrote so far must stand before the child's output.
    std::fflush(stdout);
    std::fflush(stderr);
    PROCESS_INFORMATION child{};
    const BOOL started = CreateProcessA(
        nullptr, commandLine.data(), nullptr, nullptr,
        handles.empty() ? FALSE : TRUE, flags, nullptr,
        workingDirectory.empty() ? nullptr : workingDirectory.c_str(),
        &startup.StartupInfo, &child);
    if (listMade) DeleteProcThreadAttributeList(list);
    if (!started) return kCannotStart;
    CloseHandle(child.hThread);
    DWORD exitCode = kCannotStart;
    if (WaitForSingleObject(child.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(child.hProcess, &exitCode)) {
      exitCode = kCannotStart;
    }
    CloseHandle(child.hProcess);
    return static_cast<int>(exitCode);
  }

  bool CanStart(const std::string& program) override {
    if (program.empty()) return false;
    // CreateProcess adds ".exe" to a name without an extension and
    // searches for a bare name as SearchPath does.
    if (IsBareName(program)) {
      char found[MAX_PATH];
      const DWORD length = SearchPathA(nullptr, program.c_str(), ".exe",
                                       MAX_PATH, found, nullptr);
      return length > 0 && length < MAX_PATH && IsFile(found);
    }
    const std::string name = BaseName(program);
    return IsFile(program) ||
           (name.find('.') == std::string::npos && IsFile(program + ".exe"));
  }

 private:
  StreamConsole console_{stdout, StyleOfStdout()};
};

}  // namespace

Env& Env::Default() {
  static Win32Env& env = *[] {
    // No dialog box for a drive without a disk: the call fails instead.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // The same bytes as on every other machine: no CR before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    return new Win32Env;
  }();
  return env;
}

}  // namespace tess
