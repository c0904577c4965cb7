// process.h on the Windows API.  The start mark is the process's creation
// time in the system's 100-nanosecond ticks.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/process.h"

namespace tess {
namespace {

// Process ids are 32-bit DWORDs here. Without the upper bound the casts below would cut a larger
// number down to the id of some other process: 4294967300 would become 4.
bool IsValidId(int64_t processId) {
  return processId > 0 && processId <= 0xffffffffLL;
}

// The handle stays the caller's and needs only the limited query right. A failed query and a
// creation time of zero both give "", which callers take as unknown.
std::string StartMarkOf(HANDLE process) {
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return "";
  // FILETIME comes in two 32-bit halves; high 1 and low 5 make 4294967301. The cast must come
  // before the shift, which would otherwise exceed the width of a DWORD.
  const uint64_t ticks = (static_cast<uint64_t>(created.dwHighDateTime) << 32) |
                         created.dwLowDateTime;
  return ticks == 0 ? "" : std::to_string(ticks);
}

}  // namespace

int64_t CurrentProcessId() {
  return static_cast<int64_t>(GetCurrentProcessId());
}

std::string ProcessStartMark(int64_t processId) {
  if (!IsValidId(processId)) return "";
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                               static_cast<DWORD>(processId));
  if (process == nullptr) return "";
  std::string mark = StartMarkOf(process);
  CloseHandle(process);
  return mark;
}

std::string HostName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
  // On input the size counts the terminating zero, on success it is the length without it.
  DWORD size = sizeof name;
  if (!GetComputerNameA(name, &size)) return "";
  return std::string(name, size);
}

ProcessState StateOfProcess(int64_t processId, std::string_view startMark) {
  if (!IsValidId(processId)) return ProcessState::kGone;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                               static_cast<DWORD>(processId));
  if (process == nullptr) {
    // No such process; any other refusal (another user's process) leaves
    // it running.
    return GetLastError() == ERROR_INVALID_PARAMETER ? ProcessState::kGone
                                                     : ProcessState::kRunning;
  }
  DWORD exitCode = 0;
  // An ended process can still be opened while somebody holds a handle to it, so a successful
  // OpenProcess does not prove that it runs.
  const bool ended =
      GetExitCodeProcess(process, &exitCode) && exitCode != STILL_ACTIVE;
  const std::string current = ended ? "" : StartMarkOf(process);
  CloseHandle(process);
  if (ended) return ProcessState::kGone;
  // Two known marks that differ mean the id was handed out again. If either is unknown, the
  // process counts as running.
  if (!startMark.empty() && !current.empty() && current != startMark) {
    return ProcessState::kGone;
  }
  return ProcessState::kRunning;
}

}  // namespace tess
