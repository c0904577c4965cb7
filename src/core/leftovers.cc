/*
 * Removes what interrupted runs left behind and logs each attempt as a warning, failed ones with
 * the error. Temporary files go only if their name shows an owner on this host whose process is
 * gone. The listed work files are deleted without such a check, so the caller must know that no
 * other run is using them.
 */
#include "core/leftovers.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/files.h"
#include "core/language.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/temporary_name.h"

namespace tess {

namespace {

constexpr std::string_view kTemporaryPattern = ".tesslin-*";

constexpr Localized kRemoved = {"Leftover of an interrupted run removed: ",
                                "Rest eines abgebrochenen Laufs entfernt: "};
constexpr Localized kNotRemoved = {
    "Leftover of an interrupted run not removed: ",
    "Rest eines abgebrochenen Laufs nicht entfernt: "};

bool IsDeadRunsTemporary(FileSystem& files, const std::string& path,
                         const std::string& hostTag) {
  const std::optional<TemporaryNameOwner> owner =
      OwnerOfTemporaryName(BaseName(path));
  // The host is compared first, since a process id means something only on its own host. A
  // directory that bears such a name is left alone.
  return owner.has_value() && owner->hostTag == hostTag &&
         StateOfProcess(owner->processId, owner->startMark) ==
             ProcessState::kGone &&
         files.EntryKindOf(path) == EntryKind::kFile;
}

void LogRemoval(const Context& context, const std::string& path, int error) {
  std::string line(context.Text(error == 0 ? kRemoved : kNotRemoved));
  line += path;
  if (error != 0) {
    line += ": ";
    line += ErrorText(error);
  }
  context.LogLine(LogLevel::kWarning, line);
}

}  // namespace

void RemoveLeftovers(const Context& context,
                     const std::vector<std::string>& directories,
                     const std::vector<std::string>& workFiles) {
  FileSystem& files = context.env.files();
  const std::string hostTag = HostTag(HostName());
  std::vector<std::string> searched;
  for (const std::string& directory : directories) {
    // A directory listed twice is searched once, so a file that resists removal is not reported
    // twice. Paths are compared as text.
    if (std::find(searched.begin(), searched.end(), directory) !=
        searched.end()) {
      continue;
    }
    searched.push_back(directory);
    // The pattern is appended as it is, so `directory` must end in its separator.
    for (const std::string& path :
         files.FindMatching(directory + std::string(kTemporaryPattern))) {
      if (IsDeadRunsTemporary(files, path, hostTag)) {
        LogRemoval(context, path, files.RemoveFile(path));
      }
    }
  }
  for (const std::string& workFile : workFiles) {
    const std::string actual = files.ResolveCase(workFile);
    // An empty result means there is no such file; nothing is logged then.
    if (!actual.empty()) {
      LogRemoval(context, actual, DeleteFile(files, actual));
    }
  }
}

}  // namespace tess
