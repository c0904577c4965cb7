// A small file with an advisory, whole-file lock that the system releases
// when the holder ends, however it ends.  The lock is only ever tried,
// never waited for: a holder is a process at work, and a caller that finds
// the lock held decides itself whether to come back later.  The busy file
// is such a file: the run that owns it holds its lock for its whole life,
// so that a held lock tells a live run wherever its process id was
// counted (another PID namespace, another container).
//
// A name that is a symbolic link is never opened: what it points to is not
// this program's to read, lock or write.
//
// Some file systems give no locks at all (NFS without its lock daemon,
// some FUSE and network file systems: the lock call fails as unsupported,
// not as held).  There a file is opened or created without its lock, and
// locked() says so: whether it belongs to a live holder is then for the
// caller to judge by what the file says.

#ifndef TESSLINE_PLATFORM_LOCKED_FILE_H_
#define TESSLINE_PLATFORM_LOCKED_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tess {

class LockedFile {
 public:
  enum class Access { kReadOnly, kReadWrite };

  LockedFile() = default;
  ~LockedFile();  // releases the lock and closes the file
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  // The lock goes with the open file.
  LockedFile(LockedFile&& other) noexcept
      : handle_(std::exchange(other.handle_, -1)),
        writable_(std::exchange(other.writable_, false)),
        locked_(std::exchange(other.locked_, false)) {}
  LockedFile& operator=(LockedFile&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, -1);
      writable_ = std::exchange(other.writable_, false);
      locked_ = std::exchange(other.locked_, false);
    }
    return *this;
  }

  // Opens the existing regular file `path` as `access` says and takes its
  // lock without waiting.  EWOULDBLOCK when another open file holds the
  // lock (another process, or another LockedFile of this one);
  // kErrorFileReplaced when, once the lock is held, `path` no longer names
  // the opened file (its holder removed or replaced it meanwhile); ELOOP
  // for a symbolic link; EINVAL for an entry that is no regular file (a
  // directory, a pipe).  On a file system without locks the file is opened
  // unlocked (locked() is false).
  [[nodiscard]] int Open(const std::string& path, Access access);
  // Creates `path` only when no entry of that name exists, in one step, and
  // takes its lock where the file system has locks; EEXIST when an entry
  // exists.  A reader that judges the new file may hold its lock for a
  // moment: the lock is tried again for a short while, and the file is the
  // caller's even when that does not succeed.
  [[nodiscard]] int CreateExclusive(const std::string& path);

  bool is_open() const { return handle_ != -1; }
  // True when the file is open for writing.
  bool writable() const { return writable_; }
  // True when the file is open and this object holds its lock; false for a
  // file opened where the file system gives no locks.
  bool locked() const { return locked_; }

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
  bool writable_ = false;
  bool locked_ = false;
};

}  // namespace tess

#endif  // TESSLINE_PLATFORM_LOCKED_FILE_H_
