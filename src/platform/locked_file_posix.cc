// locked_file.h on open, flock (never waiting) and fstat.

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/locked_file.h"

namespace tess {
namespace {

// A reader that judges a new file holds its lock for a moment at most.
constexpr int kCreateLockTries = 100;
constexpr useconds_t kCreateLockPauseMicroseconds = 10000;

int TryLock(int fd) {
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // flock gives EWOULDBLOCK for a lock held elsewhere; EAGAIN is the same
    // number wherever both exist.
    return errno == EAGAIN ? EWOULDBLOCK : errno;
  }
  return 0;
}

// The file system has no locks to give: NFS without its lock daemon says
// ENOLCK, FUSE and some network file systems that the call is unknown.
bool NoLocksHere(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP ||
         error == ENOSYS;
}

}  // namespace

LockedFile::~LockedFile() { Close(); }

int LockedFile::Open(const std::string& path, Access access) {
  Close();
  // O_NOFOLLOW: a link is never read or written through.  O_NONBLOCK: a
  // pipe of that name must not stop the run in open.  flock, unlike fcntl
  // locks, belongs to this open file: closing another descriptor of the same
  // file (a judging reader of this process) leaves it held.
  const int mode = access == Access::kReadWrite ? O_RDWR : O_RDONLY;
  const int fd =
      open(path.c_str(), mode | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    return EINVAL;
  }
  const int lockError = TryLock(fd);
  if (lockError != 0 && !NoLocksHere(lockError)) {
    close(fd);
    return lockError;
  }
  // The name must still lead to the file now locked: a holder that removed
  // or replaced it released its lock on a file nobody can find any more.
  struct stat named {};
  if (lstat(path.c_str(), &named) != 0 || named.st_dev != opened.st_dev ||
      named.st_ino != opened.st_ino) {
    close(fd);
    return kErrorFileReplaced;
  }
  handle_ = fd;
  writable_ = access == Access::kReadWrite;
  locked_ = lockError == 0;
  return 0;
}

int LockedFile::CreateExclusive(const std::string& path) {
  Close();
  const int fd =
      open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  // The file is ours once created; where the file system has no locks, a
  // reader may only find it still empty, which keeps it away all the same.
  int lockError = TryLock(fd);
  for (int tries = 1; lockError == EWOULDBLOCK && tries < kCreateLockTries;
       ++tries) {
    usleep(kCreateLockPauseMicroseconds);
    lockError = TryLock(fd);
  }
  handle_ = fd;
  writable_ = true;
  locked_ = lockError == 0;
  return 0;
}

int LockedFile::Read(size_t limit, std::string* text) {
  text->clear();
  const int fd = static_cast<int>(handle_);
  if (fd < 0) return EBADF;
  text->resize(limit);
  size_t done = 0;
  while (done < limit) {
    const ssize_t got =
        pread(fd, text->data() + done, limit - done, static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      text->clear();
      return error;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  text->resize(done);
  return 0;
}

int LockedFile::Rewrite(std::string_view text) {
  const int fd = static_cast<int>(handle_);
  if (fd < 0) return EBADF;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = pwrite(fd, text.data() + done, text.size() - done,
                               static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return ENOSPC;
    done += static_cast<size_t>(put);
  }
  if (ftruncate(fd, static_cast<off_t>(text.size())) != 0) return errno;
  return fsync(fd) == 0 ? 0 : errno;
}

void LockedFile::Close() {
  if (handle_ < 0) return;
  // Closing the last descriptor releases the lock.
  close(static_cast<int>(handle_));
  handle_ = -1;
  writable_ = false;
  locked_ = false;
}

}  // namespace tess
