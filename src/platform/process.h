// The processes of the machine as far as the program needs them: who this
// process is, and whether a process that recorded itself earlier (in a busy
// file or a temporary name) still runs.
//
// A process id alone does not name a process for long: ids are handed out
// again once a process has ended, and after a reboot they start afresh.  The
// start mark, the moment the system started the process, tells the process
// that recorded an id from a later one that got the same id.

#ifndef TESSLINE_PLATFORM_PROCESS_H_
#define TESSLINE_PLATFORM_PROCESS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tess {

// The id of this process.
int64_t CurrentProcessId();

// The start mark of the process with that id: decimal digits, or "" when
// the system cannot tell (no such process, or no way to ask).
std::string ProcessStartMark(int64_t processId);

// The name of this machine; "" when the system gives none.
std::string HostName();

enum class ProcessState {
  kRunning,  // a process with this id runs, and its start mark does not
             // contradict the recorded one
  kGone,     // no process with this id runs, or it was started later
};

// Whether the process recorded as (processId, startMark) on this machine
// still runs.  An empty recorded mark is compared by the id alone.  Only
// certainty gives kGone: when the system does not answer, the process
// counts as running.
ProcessState StateOfProcess(int64_t processId, std::string_view startMark);

}  // namespace tess

#endif  // TESSLINE_PLATFORM_PROCESS_H_
