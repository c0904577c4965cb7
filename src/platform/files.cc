#include "platform/files.h"

#include <cerrno>

#include "platform/file_system.h"
#include "platform/path.h"

namespace tess {

namespace {

bool HasWildcard(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

}  // namespace

std::string WithTrailingSeparator(std::string_view text) {
  std::string result(text);
  if (result.empty() || !IsDirectorySeparator(result.back())) {
    result.push_back(DirectorySeparator());
  }
  return result;
}

std::string DirectoryValue(std::string_view directory) {
  return directory.empty() ? std::string() : WithTrailingSeparator(directory);
}

int MakeDirectories(FileSystem& files, const std::string& path, size_t* made) {
  size_t count = 0;
  int firstError = 0;
  bool there = true;  // the level last looked at
  for (size_t end = 1; end <= path.size(); ++end) {
    if (end < path.size() && !IsDirectorySeparator(path[end])) continue;
    // A trailing separator names the level in front of it again.
    if (end == path.size() && IsDirectorySeparator(path.back())) break;
    const std::string level = path.substr(0, end);
    there = true;
    if (files.IsDirectory(level)) continue;
    const int error = files.MakeDirectory(level);
    if (error == 0) {
      ++count;
    } else if (error != EEXIST) {
      there = false;
      if (firstError == 0) firstError = error;
    }
  }
  if (made != nullptr) *made = count;
  return there ? 0 : firstError;
}

bool EntryExists(FileSystem& files, const std::string& path) {
  if (path.empty()) return false;
  if (HasWildcard(BaseName(path))) return !files.FindMatching(path).empty();
  // ResolveCase looks for the exact name first.
  return !files.ResolveCase(path).empty();
}

int DeleteFile(FileSystem& files, const std::string& path) {
  std::string actual = files.ResolveCase(path);
  if (actual.empty()) actual = path;  // let the open report what is missing
  switch (files.EntryKindOf(actual)) {
    case EntryKind::kLink:
    case EntryKind::kOther:
      // The entry itself goes; neither a link's target nor a pipe is ever
      // opened or changed.
      return files.RemoveFile(actual);
    case EntryKind::kDirectory: {
      // No file to delete: give the platform's own error for it, which
      // opening it for writing yields.
      RawFile probe;
      const int error = probe.Open(files, actual, RawFile::Access::kReadWrite);
      return error != 0 ? error : EISDIR;
    }
    case EntryKind::kMissing:
    case EntryKind::kFile:
      break;
  }
  {
    RawFile file;
    const int error = file.Open(files, actual, RawFile::Access::kReadOnly);
    if (error != 0) return error;
    // Only opened to learn that it can be.
    static_cast<void>(file.Close());
  }
  // A file that stays read-only is reported by the removal.
  static_cast<void>(files.MakeWritable(actual));
  return files.RemoveFile(actual);
}

}  // namespace tess
