// The machine's file system on POSIX system calls.

#include "platform/file_system_posix.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/name_match.h"
#include "platform/path.h"
#include "platform/temporary_name.h"

namespace tess {
namespace {

// The random letters of a unique name, and how many names are tried.

// strerror_r comes in a GNU form (gives the text) and an XSI form (fills the
// buffer); these two overloads take whichever the C library has.
[[maybe_unused]] const char* ErrorTextOf(int result, const char* buffer) {
  // The XSI form gives 0 once the text is in the buffer; null for a failure makes ErrorText fall
  // back to the number.
  return result == 0 ? buffer : nullptr;
}
// The GNU form may give a constant text and leave the buffer untouched, so only the returned
// pointer counts.
[[maybe_unused]] const char* ErrorTextOf(const char* result, const char*) {
  return result;
}

bool IsDotOrDotDot(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// A directory's size is about this many bytes per entry or more (tmpfs
// counts 20, ext4 some 24 for a short name).
constexpr off_t kDirectoryBytesPerEntry = 16;
constexpr size_t kMostNamesReserved = size_t{1} << 20;

// Room for the names of the directory at once, judged by its size: the
// netmail directory may hold tens of thousands, and a list that grows
// copies them over and over.  Room not used is never touched.
void ReserveNames(DIR* dir, std::vector<std::string>* names) {
  struct stat info {};
  if (fstat(dirfd(dir), &info) != 0 || info.st_size <= 0) return;
  names->reserve(
      std::min(static_cast<size_t>(info.st_size / kDirectoryBytesPerEntry),
               kMostNamesReserved));
}

// Whether a listing makes room for every name of the directory at once
// (the most names are wanted) or grows as names are found (few are).
enum class NameRoom { kForAll, kAsFound };

// The names in the directory (empty part = current directory) for which
// `accept` holds, sorted in byte order; "." and ".." are left out.
template <typename Accept>
std::vector<std::string> ListDirectory(const std::string& directory,
                                       Accept accept, NameRoom room) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return names;
  if (room == NameRoom::kForAll) ReserveNames(dir, &names);
  while (const dirent* entry = readdir(dir)) {
    if (IsDotOrDotDot(entry->d_name)) continue;
    if (accept(std::string_view(entry->d_name))) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string ErrorText(int error) {
  // The program's own errors are negative and mean nothing to strerror_r, so they are answered
  // before it is asked.
  if (error == kErrorNotRegularFile) return "Not a regular file";
  if (error == kErrorFileReplaced) return "File replaced meanwhile";
  char buffer[256] = "";
  const char* text =
      ErrorTextOf(strerror_r(error, buffer, sizeof buffer), buffer);
  if (text == nullptr || *text == '\0') {
    return "Unknown error " + std::to_string(error);
  }
  return text;
}

bool IsTransientError(int error) {
  // POSIX lets EAGAIN and EWOULDBLOCK be different values, so both are named.
  return error == EINTR || error == EBUSY || error == EAGAIN ||
         error == EWOULDBLOCK;
}

namespace {

// Opens a regular file for reading; a pipe or a device is never opened
// for real, so that nothing waits on it or reads it without end.  The
// O_NONBLOCK that keeps the open of a pipe from waiting can stay: it means
// nothing to a regular file.
int OpenRegularFile(const std::string& path, int* fd) {
  *fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (*fd < 0) return errno;
  struct stat info {};
  int error = 0;
  // Asking the open descriptor rather than the path makes sure that the file checked is the file
  // that will be read.
  if (fstat(*fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    // Opening a directory read-only succeeds, so its EISDIR has to be given here.
    error = S_ISDIR(info.st_mode) ? EISDIR : kErrorNotRegularFile;
  }
  // The error was stored before this close, which may change errno. The caller gets no descriptor
  // to close on failure.
  if (error != 0) {
    close(*fd);
    *fd = -1;
  }
  return error;
}

// Owns its descriptor from construction until Close. Afterwards Seek, Read and Write give EBADF
// and Size gives -1.
class PosixFile final : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { static_cast<void>(Close()); }

  int Seek(int64_t offset) override {
    if (fd_ < 0) return EBADF;
    if (offset < 0) return EINVAL;
    return lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
  }

  int Read(void* destination, size_t count, size_t* done) override {
    *done = 0;
    if (fd_ < 0) return EBADF;
    char* to = static_cast<char*>(destination);
    // One read may give less than was asked for. With a count of 100, pieces of 60 and 40 fill the
    // buffer; 60 and then 0 means the end of the file, and *done stays 60 with success. After an
    // error *done still tells how much arrived before it.
    while (*done < count) {
      ssize_t got = read(fd_, to + *done, count - *done);
      if (got < 0) {
        // EINTR means that no byte was transferred, so the same call can be repeated.
        if (errno == EINTR) continue;
        return errno;
      }
      if (got == 0) break;
      *done += static_cast<size_t>(got);
    }
    return 0;
  }

  int Write(const void* source, size_t count) override {
    if (fd_ < 0) return EBADF;
    const char* from = static_cast<const char*>(source);
    size_t written = 0;
    // A short write goes on where it stopped: after 4096 of 8192 bytes the next call starts at
    // from + 4096. On an error the part already written stays in the file.
    while (written < count) {
      ssize_t put = write(fd_, from + written, count - written);
      if (put < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      // Without progress the loop would never end, so a write of nothing counts as a full disk.
      if (put == 0) return ENOSPC;
      written += static_cast<size_t>(put);
    }
    return 0;
  }

  int64_t Size() override {
    struct stat info {};
    if (fd_ < 0 || fstat(fd_, &info) != 0) return -1;
    return static_cast<int64_t>(info.st_size);
  }

  int Close() override {
    // The destructor calls Close too. Without this test it would close the number again after an
    // explicit Close, when it may already belong to another open file.
    if (fd_ < 0) return 0;
    int result = close(fd_) == 0 ? 0 : errno;
    fd_ = -1;
    // After EINTR the descriptor is gone all the same on Linux.
    return result == EINTR ? 0 : result;
  }

 private:
  // -1 once closed.
  int fd_;
};

}  // namespace

bool PosixFileSystem::IsDirectory(const std::string& path) {
  struct stat info {};
  // stat follows links, so a link to a directory counts and a dangling link does not.
  return !path.empty() && stat(path.c_str(), &info) == 0 &&
         S_ISDIR(info.st_mode);
}

std::string PosixFileSystem::ResolveCase(const std::string& path) {
  if (EntryKindOf(path) != EntryKind::kMissing) return path;
  std::string name = BaseName(path);
  if (name.empty()) return "";
  std::string directory = DirectoryPart(path);
  std::vector<std::string> names = ListDirectory(
      directory,
      [&name](std::string_view candidate) {
        return EqualIgnoringCase(candidate, name);
      },
      NameRoom::kAsFound);
  if (names.empty()) return "";
  return directory + names.front();
}

std::vector<std::string> PosixFileSystem::FindMatching(
    const std::string& pattern) {
  std::string namePattern = BaseName(pattern);
  std::string directory = DirectoryPart(pattern);
  std::vector<std::string> names;
  if (namePattern.empty()) return names;
  names = ListDirectory(
      directory,
      [&namePattern](std::string_view name) {
        return WildcardMatch(namePattern, name);
      },
      NameRoom::kForAll);
  for (std::string& name : names) name.insert(0, directory);
  return names;
}

std::vector<std::string> PosixFileSystem::FindMatchingNonDirectories(
    const std::string& pattern) {
  const std::string namePattern = BaseName(pattern);
  const std::string directory = DirectoryPart(pattern);
  std::vector<std::string> names;
  if (namePattern.empty()) return names;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return names;
  ReserveNames(dir, &names);
  while (const dirent* entry = readdir(dir)) {
    if (IsDotOrDotDot(entry->d_name) ||
        !WildcardMatch(namePattern, entry->d_name)) {
      continue;
    }
    // Only a link or a file system that keeps no kind needs a lookup.
    const bool directoryEntry =
        entry->d_type == DT_DIR ||
        ((entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) &&
         IsDirectory(directory + entry->d_name));
    if (!directoryEntry) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return names;
}

int PosixFileSystem::MakeDirectory(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

int PosixFileSystem::RemoveFile(const std::string& path) {
  // For a symbolic link this removes the link itself, not what it points to.
  return unlink(path.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::RenameFile(const std::string& from,
                                const std::string& to) {
  // Works within one file system only; across two the caller gets EXDEV.
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

EntryKind PosixFileSystem::EntryKindOf(const std::string& path) {
  struct stat info {};
  // Any failure counts as missing, also that of a path through a directory that may not be
  // searched.
  if (lstat(path.c_str(), &info) != 0) return EntryKind::kMissing;
  if (S_ISLNK(info.st_mode)) return EntryKind::kLink;
  if (S_ISDIR(info.st_mode)) return EntryKind::kDirectory;
  if (S_ISREG(info.st_mode)) return EntryKind::kFile;
  return EntryKind::kOther;
}

bool PosixFileSystem::SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) {
    return false;
  }
  // An inode number is unique only within its device, so both must agree. Two equal paths still
  // give false when nothing exists there.
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int PosixFileSystem::MakeWritable(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return errno;
  // An owner who may write already needs no change. Otherwise the mask 07777 drops the file type
  // and the write bit is added: a mode of 0444 becomes 0644.
  if (S_ISLNK(info.st_mode) || (info.st_mode & S_IWUSR) != 0) return 0;
  // Should the entry have become a link meanwhile, this fails rather than
  // follow it.
  return fchmodat(AT_FDCWD, path.c_str(), (info.st_mode & 07777) | S_IWUSR,
                  AT_SYMLINK_NOFOLLOW) == 0
             ? 0
             : errno;
}

int PosixFileSystem::Flush(const std::string& path) {
  // syncfs takes any descriptor on the file system, so one opened for reading will do, whether
  // path is a file or a directory.
  const int fd = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = syncfs(fd) == 0 ? 0 : errno;
  close(fd);
  return error;
}

bool PosixFileSystem::ModifiedTime(const std::string& path, LocalTime* time) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  struct tm local {};
  // tm counts years from 1900 and months from 0, so 124 and 0 become year 2024 and month 1. On
  // failure *time is left as it was.
  if (localtime_r(&info.st_mtime, &local) == nullptr) return false;
  *time = LocalTime{local.tm_year + 1900,
                    local.tm_mon + 1,
                    local.tm_mday,
                    local.tm_hour,
                    local.tm_min,
                    local.tm_sec,
                    0};
  return true;
}

int PosixFileSystem::CreateExclusive(const std::string& path) {
  // O_CREAT with O_EXCL tests and creates in one step, so of two processes trying the same name
  // only one succeeds. A symbolic link of that name, even a dangling one, gives EEXIST.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  return close(fd) == 0 ? 0 : errno;
}

int PosixFileSystem::CreateUniqueFile(const std::string& directory,
                                      const std::string& prefix,
                                      std::string* name,
                                      std::unique_ptr<File>* file) {
  // Made here rather than by mkstemp, which would create the file for its
  // owner alone and need another call to give it the mode every file made
  // here gets.
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    const std::string candidate = UniqueNameCandidate(directory, prefix);
    const int fd =
        open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      // Only a name already taken is worth another try; an error such as a missing directory goes
      // straight to the caller.
      if (errno == EEXIST) continue;
      return errno;
    }
    *name = candidate;
    if (file != nullptr) {
      *file = std::make_unique<PosixFile>(fd);
      return 0;
    }
    if (close(fd) != 0) {
      const int error = errno;
      // The caller is told of a failure and will not look after the file, so it is removed; errno
      // is stored first because unlink may change it.
      unlink(candidate.c_str());
      return error;
    }
    return 0;
  }
  // Reached when each name tried was already taken.
  return EEXIST;
}

int PosixFileSystem::Open(const std::string& path, FileOpen how,
                          std::unique_ptr<File>* file) {
  int fd = -1;
  // O_CLOEXEC in each mode keeps these descriptors out of the programs that RunAndWait starts.
  switch (how) {
    case FileOpen::kReadRegular:
      // Returned directly, since kErrorNotRegularFile is not an errno value and the test after the
      // switch would miss it.
      if (const int error = OpenRegularFile(path, &fd); error != 0) {
        return error;
      }
      break;
    case FileOpen::kReadOnly:
      fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      break;
    case FileOpen::kReadWrite:
      fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
      break;
    case FileOpen::kCreate:
      fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      break;
    case FileOpen::kAppend:
      // O_APPEND moves to the end with each write, whatever Seek did before. The file is open for
      // writing only, so Read fails on it.
      fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
      break;
  }
  if (fd < 0) return errno;
  *file = std::make_unique<PosixFile>(fd);
  return 0;
}

FileSystem& FileSystem::Default() {
  // Never deleted, so it can still be used by destructors that run while the program ends.
  static PosixFileSystem& files = *new PosixFileSystem;
  return files;
}

}  // namespace tess
