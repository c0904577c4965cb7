#include "msgarea/file_helpers.h"

#include <cerrno>

#include "core/files.h"
#include "platform/file_system.h"

namespace tess {
namespace {

// The beginning of the names the system makes up for messages being
// written.
constexpr const char* kTempNamePrefix = "tsl";

std::string WithSeparator(const std::string& directory) {
  return directory.empty() ? directory : AddBackslash(directory);
}

}  // namespace

bool FileOpens(const std::string& name) {
  RawFile file;
  if (file.Open(name, RawFile::Access::kReadOnly) != 0) return false;
  return file.Close() == 0;
}

bool DirectoryExists(const std::string& directory) {
  return IsDirectory(directory.empty() ? "." : directory);
}

int CreateEmptyFile(const std::string& name) {
  const int error = CreateExclusive(name);
  if (error == EEXIST && !IsDirectory(name)) return 0;
  return error;
}

bool MakeDirectoryPath(const std::string& directory) {
  const std::string path = WithSeparator(directory);
  if (DirectoryExists(path)) return true;
  // Level by level; the levels that exist already fail harmlessly.
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] == kDirectorySeparator) MakeDirectory(path.substr(0, i));
  }
  return DirectoryExists(path);
}

std::string UniqueTempName(const std::string& directory, Flavour flavour,
                           int* error) {
  const std::string base = WithSeparator(directory);
  if (flavour == Flavour::kDos) {
    return CreateUniqueFile(base, kTempNamePrefix, error);
  }
  // Creating the candidate claims it in one step, so two writers in the
  // same directory can never end up with the same name.
  for (int k = 1; k <= kMaxNumberedTempName; ++k) {
    const std::string candidate = base + std::to_string(k);
    const int failure = CreateExclusive(candidate);
    if (failure == 0) {
      *error = 0;
      return candidate;
    }
    if (failure != EEXIST) {
      *error = failure;
      return "";
    }
  }
  *error = EEXIST;
  return "";
}

}  // namespace tess
