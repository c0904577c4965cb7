// A small file that several processes read and rewrite, each in turn: while
// one holds the file's lock (an advisory, whole-file lock that the system
// releases when the holder ends, however it ends), the others wait for it.
// The busy file is such a file: a run that judges it and takes it over must
// not meet a second run doing the same.

#ifndef TESSLINE_PLATFORM_LOCKED_FILE_H_
#define TESSLINE_PLATFORM_LOCKED_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"  // kErrorFileReplaced

namespace tess {

class LockedFile {
 public:
  LockedFile() = default;
  ~LockedFile();  // releases the lock and closes the file
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // Opens the existing regular file `path` for reading and writing and waits
  // for its lock.  kErrorFileReplaced when, once the lock is held, `path` no
  // longer names the opened file (its holder removed or replaced it meanwhile);
  // EINVAL for an entry that is no regular file (a directory, a pipe).
  [[nodiscard]] int Open(const std::string& path);
  // Creates `path` only when no entry of that name exists, in one step, and
  // takes its lock where the file system has locks; EEXIST when an entry
  // exists.
  [[nodiscard]] int CreateExclusive(const std::string& path);

  // Reads at most `limit` bytes from the start of the file.
  [[nodiscard]] int Read(size_t limit, std::string* text);
  // Writes `text` from the start of the file, cuts the file behind it and
  // waits until it is on the disk.  The old content is overwritten before the
  // file is cut, so a reader never finds the file empty.
  [[nodiscard]] int Rewrite(std::string_view text);

  // Releases the lock and closes the file.
  void Close();

 private:
  // The system's handle of the open file (a descriptor on POSIX); -1 when
  // none is open.
  intptr_t handle_ = -1;
};

}  // namespace tess

#endif  // TESSLINE_PLATFORM_LOCKED_FILE_H_
