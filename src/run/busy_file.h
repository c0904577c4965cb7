// The busy file: the marker in the home directory that keeps a second copy
// of the program from working there at the same time.
//
// A run creates it in one step, only when no entry of that name exists, and
// writes into it who holds it, one line:
//
//   "Tessaline pid=" process id " start=" start mark " host=" host name CR LF
//
// (process.h tells what the start mark is).  The run holds the file's lock
// (locked_file.h) from taking it until it has deleted it at its end, and
// whether a run is alive rests on that lock: a held lock is a copy at
// work, whatever its line says, for a process id counted in another PID
// namespace names no process here.  The line is for people, and for the
// runs of other hosts, whose locks may not reach across a network.  On a
// file system that gives no locks at all, every busy file is judged by its
// line, and the run that takes one says once that it works without a lock.
//
// A busy file whose lock is free and whose line names a process of this
// host that no longer runs is stale: its run was killed or the machine
// went down, and the next run takes it over, rewriting it, or replacing it
// when it may not write it (a killed run of another user left it).  Every
// other entry of that name, in any letter case, means a copy at work: a
// file of a running copy, of another host, an empty file, a directory or a
// symbolic link a keeper or a script made by hand to hold the program
// back.  A link is never read or written through.

#ifndef TESSLINE_RUN_BUSY_FILE_H_
#define TESSLINE_RUN_BUSY_FILE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "context/context.h"
#include "platform/locked_file.h"

namespace tess {

// Who holds a busy file.
struct BusyFileOwner {
  std::string program;
  int64_t processId = 0;
  std::string startMark;
  std::string hostName;
};

// This process as its busy file names it.
BusyFileOwner CurrentBusyFileOwner();
// The line of the busy file for `owner`, with its CR LF.
std::string BusyFileLine(const BusyFileOwner& owner);
// The owner named by the first line of a busy file's text; nullopt when the
// text does not start with a complete line of this program's form.
std::optional<BusyFileOwner> ParseBusyFileLine(std::string_view text);

enum class BusyFileState {
  kAbsent,  // no entry of that name
  kHeld,    // a copy at work, or made by hand
  kStale,   // left behind by a run of this host that no longer runs
};

// What the entry `path` (any letter case) is now.
BusyFileState JudgeBusyFile(FileSystem& files, const std::string& path);

enum class BusyFileLock {
  kTaken,    // this run created the busy file, or took a stale one over
  kHeld,     // another copy's busy file is there
  kUntaken,  // no busy file, and none could be made: work without it
  kStuck,    // a stale busy file this run may neither rewrite nor replace
};

// Creates the busy file `path` for this run, or takes a stale one over and
// logs that with one "! " line; a stale one it cannot take over is logged
// with the reason in one "! " line (kStuck).  Of two runs that try at the
// same time, at most one gets kTaken.  Never waits for another copy.
//
// With kTaken, *lock holds the busy file open and locked: the run keeps it
// until it has deleted the busy file, and so stays alive for every other
// copy.  Otherwise *lock is closed.
[[nodiscard]] BusyFileLock TakeBusyFile(const Context& context,
                                        const std::string& path,
                                        LockedFile* lock);

}  // namespace tess

#endif  // TESSLINE_RUN_BUSY_FILE_H_
