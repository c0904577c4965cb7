// PosixFileSystem::RenameNoReplace on Linux and other POSIX systems.

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "platform/file_system_posix.h"

namespace tess {
namespace {

// The answers of a file system that cannot do the operation at all, as
// opposed to one that refused it for these names.
bool Unsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == ENOTSUP ||
         error == EOPNOTSUPP;
}

int RenameByLink(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  if (unlink(from.c_str()) != 0) {
    // Both names now stand for the file; taking the new one back keeps
    // the caller's view ("not renamed") true.
    int error = errno;
    unlink(to.c_str());
    return error;
  }
  return 0;
}

}  // namespace

int PosixFileSystem::RenameNoReplace(const std::string& from,
                                     const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (!Unsupported(errno)) return errno;
#endif
  int error = RenameByLink(from, to);
  if (error == 0 || error == EEXIST) return error;
  if (error != EPERM && !Unsupported(error)) return error;
  // A file system without hard links (FAT, some network mounts): the best
  // left is a test just before the rename.
  if (PathExists(to)) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace tess
