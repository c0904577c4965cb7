// process.h on POSIX calls and Linux's /proc.

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/process.h"

namespace tess {
namespace {

// The field of /proc/<id>/stat that holds the start time, counted from 1;
// the fields are counted from the one behind the command name's ")", which
// is field 3, because the name itself may hold blanks and parentheses.
constexpr int kStartTimeField = 22;
constexpr int kFieldAfterName = 3;

bool IsValidId(int64_t processId) {
  // 0 and negative ids address process groups in kill().
  return processId > 0 && processId <= INT_MAX;
}

std::string ReadSmallFile(const std::string& path) {
  std::string text;
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (file == nullptr) return text;
  char buffer[1024];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, got);
  }
  std::fclose(file);
  return text;
}

}  // namespace

int64_t CurrentProcessId() { return static_cast<int64_t>(getpid()); }

std::string ProcessStartMark(int64_t processId) {
  if (!IsValidId(processId)) return "";
  const std::string stat =
      ReadSmallFile("/proc/" + std::to_string(processId) + "/stat");
  const size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return "";
  size_t at = nameEnd + 1;
  for (int field = kFieldAfterName; field < kStartTimeField; ++field) {
    at = stat.find(' ', at + 1);
    if (at == std::string::npos) return "";
  }
  std::string mark;
  for (size_t i = at + 1; i < stat.size() && stat[i] >= '0' && stat[i] <= '9';
       ++i) {
    mark += stat[i];
  }
  return mark;
}

std::string HostName() {
  char name[256] = "";
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

ProcessState StateOfProcess(int64_t processId, std::string_view startMark) {
  if (!IsValidId(processId)) return ProcessState::kGone;
  // EPERM: the process exists but belongs to another user.
  if (kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH) {
    return ProcessState::kGone;
  }
  if (startMark.empty()) return ProcessState::kRunning;
  const std::string current = ProcessStartMark(processId);
  if (!current.empty() && current != startMark) return ProcessState::kGone;
  return ProcessState::kRunning;
}

}  // namespace tess
