// The machine's file system on POSIX system calls; FileSystem::Default()
// gives the one instance.  Split over file_system_posix.cc and
// file_system_rename_posix.cc.

#ifndef TESSLINE_PLATFORM_FILE_SYSTEM_POSIX_H_
#define TESSLINE_PLATFORM_FILE_SYSTEM_POSIX_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tess {

// Puts the FileSystem calls onto POSIX. The class adds no data members, so the one shared instance
// carries nothing from call to call, and what one call leaves for the next is on the disk. Calls
// that return int give 0 or an errno value, and [[nodiscard]] makes the compiler warn where such a
// result is dropped.
class PosixFileSystem final : public FileSystem {
 public:
  EntryKind EntryKindOf(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool SameFile(const std::string& a, const std::string& b) override;
  std::string ResolveCase(const std::string& path) override;
  std::vector<std::string> FindMatching(const std::string& pattern) override;
  std::vector<std::string> FindMatchingNonDirectories(
      const std::string& pattern) override;
  [[nodiscard]] bool ModifiedTime(const std::string& path,
                                  LocalTime* time) override;
  [[nodiscard]] int Open(const std::string& path, FileOpen how,
                         std::unique_ptr<File>* file) override;
  [[nodiscard]] int MakeDirectory(const std::string& path) override;
  [[nodiscard]] int RemoveFile(const std::string& path) override;
  [[nodiscard]] int RenameFile(const std::string& from,
                               const std::string& to) override;
  // Tries renameat2 with RENAME_NOREPLACE where that flag is defined, then link and unlink, and
  // tests for the target before a plain rename only when the file system supports neither. A taken
  // target gives EEXIST.
  [[nodiscard]] int RenameNoReplace(const std::string& from,
                                    const std::string& to) override;
  [[nodiscard]] int MakeWritable(const std::string& path) override;
  [[nodiscard]] int Flush(const std::string& path) override;
  [[nodiscard]] int CreateExclusive(const std::string& path) override;
  [[nodiscard]] int CreateUniqueFile(const std::string& directory,
                                     const std::string& prefix,
                                     std::string* name,
                                     std::unique_ptr<File>* file) override;
};

}  // namespace tess

#endif  // TESSLINE_PLATFORM_FILE_SYSTEM_POSIX_H_
