/*
 * Lists each directory once, picks the names that match the temporary-name pattern and deletes
 * those whose process has ended. The names deleted are then dropped from the listing handed back.
 * Work files come last and go by existence alone, with no check of an owning process. Both paths
 * report through LogRemoval, and a failed deletion is logged without ending the loop.
 */
#include "run/leftovers.h"

#include <algorithm>

#include "context/log.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/left_behind_file.h"
#include "platform/name_match.h"
#include "platform/temporary_name.h"
#include "util/language.h"

namespace tess {

namespace {

constexpr Localized kRemoved = {"Leftover of an interrupted run removed: ",
                                "Rest eines abgebrochenen Laufs entfernt: "};
constexpr Localized kNotRemoved = {
    "Leftover of an interrupted run not removed: ",
    "Rest eines abgebrochenen Laufs nicht entfernt: "};

void LogRemoval(const Context& context, const std::string& path, int error) {
  if (error == 0) {
    context.LogLine(LogLevel::kWarning,
                    std::string(context.Text(kRemoved)) + path);
    return;
  }
  context.LogLine(LogLevel::kWarning,
                  FailureText(context.Text(kNotRemoved), path, error));
}

}  // namespace

DirectoryListings RemoveLeftovers(const Context& context,
                                  const std::vector<std::string>& directories,
                                  const std::vector<std::string>& workFiles) {
  FileSystem& files = context.env.files();
  const std::string pattern = TemporaryNamePattern();
  DirectoryListings listings;
  for (const std::string& directory : directories) {
    // A directory named twice keeps its first listing, already without the files removed.
    const auto [at, first] = listings.try_emplace(directory);
    if (!first) continue;
    // All names at once: the netmail directory may hold tens of thousands
    // of messages, and the run needs their numbers anyway.
    std::vector<std::string>& names = at->second;
    names = files.FindMatchingNonDirectories(directory + "*");
    std::vector<std::string> leftovers;
    for (const std::string& name : names) {
      if (WildcardMatch(pattern, name)) leftovers.push_back(name);
    }
    if (leftovers.empty()) continue;
    // The order carries over to `removed`, which the binary search below depends on.
    std::sort(leftovers.begin(), leftovers.end());  // the log in name order
    std::vector<std::string> removed;
    for (const std::string& name : leftovers) {
      const std::string path = directory + name;
      // A matching name is not enough: a file that fails this check stays on disk and in the
      // listing, with no log line.
      if (!IsLeftByEndedProcess(files, path)) continue;
      const int error = files.RemoveFile(path);
      LogRemoval(context, path, error);
      // A file that could not be deleted still exists, so its name stays in the listing.
      if (error == 0) removed.push_back(name);
    }
    std::erase_if(names, [&removed](const std::string& name) {
      return std::binary_search(removed.begin(), removed.end(), name);
    });
  }
  for (const std::string& workFile : workFiles) {
    // An empty result means there is no such file, which is the usual case and not logged.
    const std::string actual = files.ResolveCase(workFile);
    if (!actual.empty()) {
      LogRemoval(context, actual, DeleteFile(files, actual));
    }
  }
  return listings;
}

}  // namespace tess
