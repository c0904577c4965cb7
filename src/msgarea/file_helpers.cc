#include "msgarea/file_helpers.h"

#include <cerrno>

#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/temporary_name.h"

namespace tess {

bool FileOpens(FileSystem& files, const std::string& name) {
  RawFile file;
  if (file.Open(files, name, RawFile::Access::kReadOnly) != 0) return false;
  return file.Close() == 0;
}

bool DirectoryExists(FileSystem& files, const std::string& directory) {
  return files.IsDirectory(directory.empty() ? "." : directory);
}

int CreateEmptyFile(FileSystem& files, const std::string& name) {
  const int error = files.CreateExclusive(name);
  if (error == EEXIST && !files.IsDirectory(name)) return 0;
  return error;
}

int UniqueTempName(FileSystem& files, const std::string& directory,
                   Flavour flavour, std::string* name,
                   std::unique_ptr<File>* file) {
  name->clear();
  const std::string base = DirectoryValue(directory);
  // The netmail directory is shared with the mailer: only a name that says
  // it is ours lets a later run remove what a killed run left there.
  const std::string prefix = TemporaryNamePrefix();
  if (flavour == Flavour::kDos) {
    const int error = files.CreateUniqueFile(base, prefix, name, file);
    if (error != 0) name->clear();
    return error;
  }
  // Creating the candidate claims it in one step, so two writers in the
  // same directory can never end up with the same name.
  for (int k = 1; k <= kMaxNumberedTempName; ++k) {
    const std::string candidate = base + prefix + std::to_string(k);
    const int error = files.CreateExclusive(candidate);
    if (error == 0) {
      *name = candidate;
      return 0;
    }
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

}  // namespace tess
