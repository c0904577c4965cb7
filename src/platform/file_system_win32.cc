// The machine's file system on the Windows API.

#include "platform/file_system_win32.h"

#include <errno.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/name_match.h"
#include "platform/path.h"
#include "platform/temporary_name.h"
#include "platform/win32_error.h"

namespace tess {
namespace {

// Deny none: the mailer and the mail readers may hold the same files.
constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The most one ReadFile or WriteFile call moves.
constexpr size_t kChunk = 1u << 30;

// One row of the table that turns Windows error codes into the errno values the FileSystem calls
// return.
struct ErrorPair {
  DWORD code;
  int error;
};

// Several codes share one errno where callers need no finer answer. Some values steer the code:
// EEXIST makes CreateUniqueFile try another name, and EBUSY and EACCES count as transient in
// IsTransientError. A code not listed here becomes EIO, so add a row before relying on a
// particular value.
constexpr ErrorPair kErrors[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},
    {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_CURRENT_DIRECTORY, EACCES},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EBUSY},
    {ERROR_LOCK_VIOLATION, EBUSY},
    {ERROR_BUSY, EBUSY},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_NOT_SUPPORTED, ENOSYS},
    {ERROR_CALL_NOT_IMPLEMENTED, ENOSYS},
};

// The one way files are opened here, so that every handle is shared alike. On failure it gives
// INVALID_HANDLE_VALUE and the reason stays in GetLastError; otherwise the caller must close the
// handle or hand it to a Win32File.
HANDLE OpenHandle(const std::string& path, DWORD access, DWORD disposition,
                  DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return CreateFileA(path.c_str(), access, kShareAll, nullptr, disposition,
                     flags, nullptr);
}

// Owns its handle from construction on. INVALID_HANDLE_VALUE in handle_ marks a closed file, for
// which Seek, Read and Write give EBADF and Size gives -1.
class Win32File final : public File {
 public:
  // Tells whether Close first forces written data to the disk. kFlushWritten costs a flush per
  // closed file, but only if something was written.
  enum class OnClose { kJustClose, kFlushWritten };

  Win32File(HANDLE handle, OnClose onClose)
      : handle_(handle), onClose_(onClose) {}
  // The result is lost here, so whoever must know that the data reached the disk has to call Close
  // first.
  ~Win32File() override { static_cast<void>(Close()); }

  // A position past the end is accepted; the file grows only when something is written there.
  int Seek(int64_t offset) override {
    if (handle_ == INVALID_HANDLE_VALUE) return EBADF;
    if (offset < 0) return EINVAL;
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    return SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) ? 0 : LastErrno();
  }

  // Goes on until count bytes are in or the file ends. The end is no error: the result is 0 and
  // *done is less than count. After a real error *done still tells how many bytes arrived before
  // it.
  int Read(void* destination, size_t count, size_t* done) override {
    *done = 0;
    if (handle_ == INVALID_HANDLE_VALUE) return EBADF;
    char* to = static_cast<char*>(destination);
    while (*done < count) {
      DWORD got = 0;
      // ReadFile takes a 32-bit count, so a larger size_t must be split: 3 GiB takes three calls
      // of 1 GiB.
      const DWORD want = static_cast<DWORD>(std::min(count - *done, kChunk));
      if (!ReadFile(handle_, to + *done, want, &got, nullptr)) {
        if (GetLastError() == ERROR_HANDLE_EOF) break;
        return LastErrno();
      }
      if (got == 0) break;
      *done += got;
    }
    return 0;
  }

  int Write(const void* source, size_t count) override {
    if (handle_ == INVALID_HANDLE_VALUE) return EBADF;
    const char* from = static_cast<const char*>(source);
    size_t written = 0;
    while (written < count) {
      DWORD put = 0;
      const DWORD want = static_cast<DWORD>(std::min(count - written, kChunk));
      if (!WriteFile(handle_, from + written, want, &put, nullptr)) {
        return LastErrno();
      }
      // Without this a call that succeeds but moves nothing would repeat for ever; it is reported
      // as a full disk.
      if (put == 0) return ENOSPC;
      written += put;
      // Set after each piece, so that Close still flushes what went out before a later piece
      // failed.
      written_ = true;
    }
    return 0;
  }

  int64_t Size() override {
    LARGE_INTEGER size{};
    if (handle_ == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle_, &size)) {
      return -1;
    }
    return static_cast<int64_t>(size.QuadPart);
  }

  // The handle is closed even when the flush failed, and the first error is the one returned. A
  // second call finds the handle invalid and gives 0, so the destructor does no harm after an
  // explicit Close.
  int Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return 0;
    int error = 0;
    if (written_ && onClose_ == OnClose::kFlushWritten &&
        !FlushFileBuffers(handle_)) {
      error = LastErrno();
    }
    if (!CloseHandle(handle_) && error == 0) error = LastErrno();
    handle_ = INVALID_HANDLE_VALUE;
    return error;
  }

 private:
  HANDLE handle_;
  OnClose onClose_;
  bool written_ = false;
};

// The pattern that lists every entry of a directory part.
std::string ListPattern(const std::string& directory) {
  return directory + "*";
}

// Compares whole names, so an entry such as ".hidden" is still listed.
bool IsDotOrDotDot(const char* name) {
  return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

// Calls `take` for every entry of the directory but "." and "..".
template <typename Take>
void ForEachEntry(const std::string& directory, Take take) {
  WIN32_FIND_DATAA data{};
  // Lists everything and leaves the matching to the callers, since the system's own wildcards
  // follow different rules. FindExInfoBasic leaves out the short 8.3 names, which are not used
  // here.
  HANDLE find = FindFirstFileExA(ListPattern(directory).c_str(),
                                 FindExInfoBasic, &data, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH);
  // A directory that is missing or cannot be listed gives no calls to `take`, which the callers
  // see as no matches.
  if (find == INVALID_HANDLE_VALUE) return;
  // FindFirstFileExA has already filled in the first entry, so it is handled before the next one
  // is fetched.
  do {
    if (!IsDotOrDotDot(data.cFileName)) take(data);
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

bool FileIdOf(const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
  // Asks only for attributes, as the contents are not needed. Without FILE_FLAG_BACKUP_SEMANTICS a
  // directory could not be opened at all.
  HANDLE handle = OpenHandle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(handle, info);
  CloseHandle(handle);
  return ok;
}

}  // namespace

int ErrnoOfWin32Error(unsigned long code) {
  for (const ErrorPair& pair : kErrors) {
    if (pair.code == code) return pair.error;
  }
  return EIO;
}

// Must come before any other API call that could change the thread's last error; where a handle
// has to be closed first, the code below saves the result beforehand.
int LastErrno() { return ErrnoOfWin32Error(GetLastError()); }

std::string ErrorText(int error) {
  // These two values are the program's own, so they are answered before the C library is asked.
  if (error == kErrorNotRegularFile) return "Not a regular file";
  if (error == kErrorFileReplaced) return "File replaced meanwhile";
  char buffer[256] = "";
  if (strerror_s(buffer, sizeof buffer, error) != 0 || buffer[0] == '\0') {
    return "Unknown error " + std::to_string(error);
  }
  return buffer;
}

// Access denied is what DOS and Windows give for a file another program
// holds in a way that excludes us, so it is tried again like a sharing
// violation.
bool IsTransientError(int error) {
  return error == EINTR || error == EBUSY || error == EAGAIN || error == EACCES;
}

// Any failure to read the attributes counts as missing. The reparse test comes first because a
// link to a directory carries the directory attribute too and would otherwise be taken for a plain
// directory.
EntryKind Win32FileSystem::EntryKindOf(const std::string& path) {
  if (path.empty()) return EntryKind::kMissing;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::kMissing;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::kLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::kDirectory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::kOther;
  return EntryKind::kFile;
}

// A link to a directory counts as a directory here, although EntryKindOf calls it a link.
bool Win32FileSystem::IsDirectory(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Compares identity, not spelling. A file index is unique only within its volume, so the serial
// number has to agree as well. If either path cannot be opened the answer is false, even for two
// equal paths.
bool Win32FileSystem::SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  if (!FileIdOf(a, &first) || !FileIdOf(b, &second)) return false;
  return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// The file system mostly ignores case already; a directory marked
// case-sensitive (or a network share) does not.
std::string Win32FileSystem::ResolveCase(const std::string& path) {
  // An entry found as asked is returned in the caller's spelling: where case is ignored, asking
  // for "A.TXT" gives "A.TXT" even if the disk says "a.txt".
  if (EntryKindOf(path) != EntryKind::kMissing) return path;
  const std::string name = BaseName(path);
  if (name.empty()) return "";
  const std::string directory = DirectoryPart(path);
  std::vector<std::string> names;
  ForEachEntry(directory, [&](const WIN32_FIND_DATAA& entry) {
    if (EqualIgnoringCase(entry.cFileName, name)) {
      names.emplace_back(entry.cFileName);
    }
  });
  if (names.empty()) return "";
  // The listing order is up to the file system; sorting makes the choice among several spellings
  // the same each time, the first in byte order.
  std::sort(names.begin(), names.end());
  return directory + names.front();
}

std::vector<std::string> Win32FileSystem::FindMatching(
    const std::string& pattern) {
  const std::string namePattern = BaseName(pattern);
  const std::string directory = DirectoryPart(pattern);
  std::vector<std::string> names;
  // A pattern that ends in a separator names no entry, so the directory is not even listed.
  if (namePattern.empty()) return names;
  ForEachEntry(directory, [&](const WIN32_FIND_DATAA& entry) {
    if (WildcardMatch(namePattern, entry.cFileName)) {
      names.emplace_back(entry.cFileName);
    }
  });
  std::sort(names.begin(), names.end());
  // The same directory goes in front of each name, so the sorted order holds.
  for (std::string& name : names) name.insert(0, directory);
  return names;
}

// Unlike FindMatching, gives bare names in the order the directory lists them; a caller that needs
// paths or an order must add them.
std::vector<std::string> Win32FileSystem::FindMatchingNonDirectories(
    const std::string& pattern) {
  const std::string namePattern = BaseName(pattern);
  const std::string directory = DirectoryPart(pattern);
  std::vector<std::string> names;
  if (namePattern.empty()) return names;
  ForEachEntry(directory, [&](const WIN32_FIND_DATAA& entry) {
    // A link to a directory has this attribute too and is left out with the real ones.
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        WildcardMatch(namePattern, entry.cFileName)) {
      names.emplace_back(entry.cFileName);
    }
  });
  return names;
}

bool Win32FileSystem::ModifiedTime(const std::string& path, LocalTime* time) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
    return false;
  }
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  // The file's time is in UTC. This conversion applies the daylight saving rules for the date in
  // question, so a summer file keeps its summer hour when looked at in winter. On failure *time is
  // left as it was.
  if (!FileTimeToSystemTime(&data.ftLastWriteTime, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return false;
  }
  *time = LocalTime{local.wYear,   local.wMonth,  local.wDay, local.wHour,
                    local.wMinute, local.wSecond, 0};
  return true;
}

// *file is set only on success; each failing path returns first, with no handle left open.
int Win32FileSystem::Open(const std::string& path, FileOpen how,
                          std::unique_ptr<File>* file) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  Win32File::OnClose onClose = Win32File::OnClose::kFlushWritten;
  switch (how) {
    case FileOpen::kReadRegular: {
      // Opening a directory this way would fail with access denied, which becomes EACCES and would
      // look transient. EISDIR says plainly that trying again is useless.
      const DWORD attributes = GetFileAttributesA(path.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES &&
          (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return EISDIR;
      }
      handle = OpenHandle(path, GENERIC_READ, OPEN_EXISTING);
      // Returns before GetFileType is called on a bad handle, which would replace the error from
      // the open.
      if (handle == INVALID_HANDLE_VALUE) return LastErrno();
      // A device such as NUL or COM1, or a pipe, is no file to read.
      if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return kErrorNotRegularFile;
      }
      break;
    }
    case FileOpen::kReadOnly:
      handle = OpenHandle(path, GENERIC_READ, OPEN_EXISTING);
      break;
    case FileOpen::kReadWrite:
      handle = OpenHandle(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
      break;
    case FileOpen::kCreate:
      // OPEN_ALWAYS and a cut rather than CREATE_ALWAYS, which refuses an
      // existing hidden file.
      handle = OpenHandle(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
      // A fresh handle stands at offset 0, so setting the end there empties the file.
      if (handle != INVALID_HANDLE_VALUE && !SetEndOfFile(handle)) {
        // Saved first, because CloseHandle may change the last error.
        const int error = LastErrno();
        CloseHandle(handle);
        return error;
      }
      break;
    case FileOpen::kAppend:
      // Every write goes to the end; the log, appended line by line, is
      // not flushed line by line.
      handle = OpenHandle(path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS);
      onClose = Win32File::OnClose::kJustClose;
      break;
  }
  if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  *file = std::make_unique<Win32File>(handle, onClose);
  return 0;
}

int Win32FileSystem::MakeDirectory(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) ? 0 : LastErrno();
}

int Win32FileSystem::RemoveFile(const std::string& path) {
  return DeleteFileA(path.c_str()) ? 0 : LastErrno();
}

int Win32FileSystem::RenameFile(const std::string& from,
                                const std::string& to) {
  // Without MOVEFILE_COPY_ALLOWED a move of a file to another volume fails, giving EXDEV, instead
  // of turning into a copy that could stop halfway.
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)
             ? 0
             : LastErrno();
}

int Win32FileSystem::RenameNoReplace(const std::string& from,
                                     const std::string& to) {
  // With no flags an existing target makes the call itself fail, giving EEXIST, so no separate
  // test for the name is needed.
  return MoveFileExA(from.c_str(), to.c_str(), 0) ? 0 : LastErrno();
}

int Win32FileSystem::MakeWritable(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrno();
  // A link is left alone and reported as success, as is an entry that is already writable.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
      (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
    return 0;
  }
  // Clears the one bit and hands the others back, so a hidden file stays hidden.
  return SetFileAttributesA(path.c_str(),
                            attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})
             ? 0
             : LastErrno();
}

// The files written were flushed as they were closed (see the header).
int Win32FileSystem::Flush(const std::string& path) {
  // An empty directory part stands for the current directory. The call then only reports whether
  // the path can be found.
  const std::string directory = path.empty() ? "." : path;
  return GetFileAttributesA(directory.c_str()) == INVALID_FILE_ATTRIBUTES
             ? LastErrno()
             : 0;
}

int Win32FileSystem::CreateExclusive(const std::string& path) {
  // CREATE_NEW tests for the name and takes it in one step, so of two programs asking for the same
  // path just one succeeds; the other gets EEXIST.
  HANDLE handle = OpenHandle(path, GENERIC_WRITE, CREATE_NEW);
  if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  return CloseHandle(handle) ? 0 : LastErrno();
}

// Takes the first candidate name that CREATE_NEW accepts. With `file` given, the open file is
// handed over; with null it is closed and only the empty file and its name remain.
int Win32FileSystem::CreateUniqueFile(const std::string& directory,
                                      const std::string& prefix,
                                      std::string* name,
                                      std::unique_ptr<File>* file) {
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    const std::string candidate = UniqueNameCandidate(directory, prefix);
    HANDLE handle =
        OpenHandle(candidate, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    if (handle == INVALID_HANDLE_VALUE) {
      const int error = LastErrno();
      // Only a taken name is worth another candidate. Other errors, such as ENOENT for a missing
      // directory, end the search at once.
      if (error == EEXIST) continue;
      return error;
    }
    *name = candidate;
    if (file != nullptr) {
      *file = std::make_unique<Win32File>(handle,
                                          Win32File::OnClose::kFlushWritten);
      return 0;
    }
    if (!CloseHandle(handle)) {
      const int error = LastErrno();
      // The caller is told that it failed, so the file just made must not stay behind. The error
      // is saved before this call can change it.
      DeleteFileA(candidate.c_str());
      return error;
    }
    return 0;
  }
  // Reached only when every attempt met a name already in use.
  return EEXIST;
}

FileSystem& FileSystem::Default() {
  // Made at the first call and never deleted, so it can still be used by destructors that run
  // while the program exits.
  static Win32FileSystem& files = *new Win32FileSystem;
  return files;
}

}  // namespace tess
