#include "run/busy_file.h"

#include <cerrno>

#include "context/flavour.h"
#include "context/log.h"
#include "platform/file_system.h"
#include "platform/locked_file.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/temporary_name.h"
#include "platform/text_file.h"
#include "util/language.h"
#include "util/text.h"

namespace tess {

namespace {

constexpr Localized kNotCreated{"Busy file not created: ",
                                "Busy-Datei nicht angelegt: "};
constexpr Localized kNotCreatedEnd{"; working without the lock.",
                                   "; Lauf ohne Sperre."};

constexpr std::string_view kProcessIdField = " pid=";
constexpr std::string_view kStartMarkField = " start=";
constexpr std::string_view kHostField = " host=";
// More than any line this program writes; a bigger file is not its.
constexpr size_t kReadLimit = 512;
// A busy file can be replaced between being found and being locked, by a
// run that ends or one that takes it over; after that many tries in a row
// it counts as held.
constexpr int kTakeAttempts = 3;

constexpr Localized kStaleTakenOver = {
    "Stale busy file of a run that ended abnormally taken over (pid ",
    "Verwaiste Busy-Datei eines abgebrochenen Laufs uebernommen (PID "};
constexpr std::string_view kStaleTakenOverTail = ")";
// Between: the busy file's path.
constexpr Localized kNoLocks = {"No locks on the file system of ",
                                "Keine Sperren auf dem Dateisystem von "};
constexpr Localized kNoLocksEnd = {
    "; copies are kept apart by the busy file alone.",
    "; Kopien werden allein durch die Busy-Datei getrennt."};
constexpr Localized kStaleKept = {
    "Stale busy file cannot be taken over: ",
    "Verwaiste Busy-Datei kann nicht uebernommen werden: "};

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Cuts `field` and the text up to the next blank (or the end) off the
// front of *rest; nullopt when *rest does not start with `field`.
std::optional<std::string_view> TakeField(std::string_view* rest,
                                          std::string_view field,
                                          bool toTheEnd) {
  if (rest->substr(0, field.size()) != field) return std::nullopt;
  rest->remove_prefix(field.size());
  const size_t end = toTheEnd ? rest->size() : rest->find(' ');
  const std::string_view value = rest->substr(0, end);
  rest->remove_prefix(value.size());
  return value;
}

BusyFileState Judge(const std::string& text) {
  const std::optional<BusyFileOwner> owner = ParseBusyFileLine(text);
  if (!owner.has_value() || owner->program != kProgramName ||
      owner->hostName != HostName() ||
      StateOfProcess(owner->processId, owner->startMark) !=
          ProcessState::kGone) {
    return BusyFileState::kHeld;
  }
  return BusyFileState::kStale;
}

// Opens and locks the entry found for `path`, for writing when this process
// may write it; the error of the open, or ENOENT when there is no entry.
int OpenExisting(FileSystem& files, const std::string& path, LockedFile* file,
                 std::string* actual) {
  *actual = files.ResolveCase(path);
  if (actual->empty()) return ENOENT;
  const int error = file->Open(*actual, LockedFile::Access::kReadWrite);
  // A stale file of another user is judged all the same, and replaced.
  if (error == EACCES || error == EPERM || error == EROFS) {
    return file->Open(*actual, LockedFile::Access::kReadOnly);
  }
  return error;
}

// Puts a new busy file holding `line` in the place of `path` in one step:
// built and locked under a temporary name beside it, then renamed over it.
// The caller holds the lock of the file replaced, so that no second run
// takes it over meanwhile.  On success *lock holds the new file.
int ReplaceBusyFile(FileSystem& files, const std::string& path,
                    const std::string& line, LockedFile* lock) {
  std::string temporary;
  int error = files.CreateUniqueFile(DirectoryPart(path), TemporaryNamePrefix(),
                                     &temporary, nullptr);
  if (error != 0) return error;
  LockedFile fresh;
  error = fresh.Open(temporary, LockedFile::Access::kReadWrite);
  if (error == 0) error = fresh.Rewrite(line);
  if (error == 0) error = files.RenameFile(temporary, path);
  if (error != 0) {
    fresh.Close();
    // Should this fail too, the name still tells whose it is and that it
    // is a leftover once this process has ended.
    static_cast<void>(files.RemoveFile(temporary));
    return error;
  }
  *lock = std::move(fresh);
  return 0;
}

}  // namespace

BusyFileOwner CurrentBusyFileOwner() {
  BusyFileOwner owner;
  owner.program = std::string(kProgramName);
  owner.processId = CurrentProcessId();
  owner.startMark = ProcessStartMark(owner.processId);
  owner.hostName = HostName();
  return owner;
}

std::string BusyFileLine(const BusyFileOwner& owner) {
  std::string line = owner.program;
  line += kProcessIdField;
  line += std::to_string(owner.processId);
  line += kStartMarkField;
  line += owner.startMark;
  line += kHostField;
  line += owner.hostName;
  line += kTextLineEnd;
  return line;
}

std::optional<BusyFileOwner> ParseBusyFileLine(std::string_view text) {
  // Only a complete line counts: a run killed while writing leaves less.
  const size_t end = text.find(kTextLineEnd);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(0, end);
  BusyFileOwner owner;
  const size_t blank = rest.find(' ');
  if (blank == std::string_view::npos || blank == 0) return std::nullopt;
  owner.program = std::string(rest.substr(0, blank));
  rest.remove_prefix(blank);
  const auto processId = TakeField(&rest, kProcessIdField, false);
  const auto startMark = TakeField(&rest, kStartMarkField, false);
  const auto hostName = TakeField(&rest, kHostField, true);
  if (!processId || !startMark || !AllDigits(*startMark) || !hostName) {
    return std::nullopt;
  }
  // Up to 18 digits, as the field is written.
  const DigitRun id = ReadDigits(*processId, INT64_MAX);
  if (processId->empty() || processId->size() > 18 ||
      id.length != processId->size()) {
    return std::nullopt;
  }
  owner.processId = static_cast<int64_t>(id.value);
  owner.startMark = std::string(*startMark);
  owner.hostName = std::string(*hostName);
  return owner;
}

BusyFileState JudgeBusyFile(FileSystem& files, const std::string& path) {
  LockedFile file;
  std::string actual;
  const int error = OpenExisting(files, path, &file, &actual);
  if (error == ENOENT && files.ResolveCase(path).empty()) {
    return BusyFileState::kAbsent;
  }
  // A lock held elsewhere, a link or anything but a file: held.
  std::string text;
  if (error != 0 || file.Read(kReadLimit, &text) != 0) {
    return BusyFileState::kHeld;
  }
  return Judge(text);
}

namespace {

// A busy file taken without its lock: said once, since a copy in another
// PID namespace or container is then told from a stale file by its line
// alone.
BusyFileLock Taken(const Context& context, const LockedFile& lock,
                   const std::string& path) {
  if (!lock.locked()) {
    context.LogLine(LogLevel::kWarning,
                    std::string(context.Text(kNoLocks)) + path +
                        std::string(context.Text(kNoLocksEnd)));
  }
  return BusyFileLock::kTaken;
}

}  // namespace

BusyFileLock TakeBusyFile(const Context& context, const std::string& path,
                          LockedFile* lock) {
  lock->Close();
  FileSystem& files = context.env.files();
  const BusyFileOwner self = CurrentBusyFileOwner();
  for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
    if (files.ResolveCase(path).empty()) {
      const int error = lock->CreateExclusive(path);
      // Another copy was quicker: judge its file.
      if (error == EEXIST) continue;
      if (error != 0) {
        // The run goes on without the lock, but nobody may think it has it.
        context.LogLine(LogLevel::kWarning,
                        FailureText(context.Text(kNotCreated), path, error,
                                    context.Text(kNotCreatedEnd)));
        return BusyFileLock::kUntaken;
      }
      // Should the line not be written, the file still stands for this run:
      // an empty busy file keeps other copies away.
      static_cast<void>(lock->Rewrite(BusyFileLine(self)));
      return Taken(context, *lock, path);
    }
    LockedFile file;
    std::string actual;
    const int error = OpenExisting(files, path, &file, &actual);
    // Removed or replaced since it was found: look again.
    if (error == kErrorFileReplaced || error == ENOENT) continue;
    std::string text;
    // A lock held by another copy, a link, a directory: all held.
    if (error != 0 || file.Read(kReadLimit, &text) != 0) {
      return BusyFileLock::kHeld;
    }
    // Judged under the lock: a second run that found the same stale file
    // finds its lock held until this run has made the file its own, and
    // holds off for the run's whole life.
    if (Judge(text) != BusyFileState::kStale) return BusyFileLock::kHeld;
    const std::string line = BusyFileLine(self);
    if (file.writable() && file.Rewrite(line) == 0) {
      *lock = std::move(file);
    } else if (const int replaceError =
                   ReplaceBusyFile(files, actual, line, lock);
               replaceError != 0) {
      context.LogLine(LogLevel::kWarning, FailureText(context.Text(kStaleKept),
                                                      actual, replaceError));
      return BusyFileLock::kStuck;
    }
    const std::optional<BusyFileOwner> stale = ParseBusyFileLine(text);
    std::string taken(context.Text(kStaleTakenOver));
    taken += std::to_string(stale->processId);
    taken += kStaleTakenOverTail;
    context.LogLine(LogLevel::kWarning, taken);
    return Taken(context, *lock, actual);
  }
  return BusyFileLock::kHeld;
}

}  // namespace tess
