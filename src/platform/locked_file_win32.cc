// locked_file.h on CreateFile, LockFileEx (failing at once) and the file's
// index.
//
// Windows locks are mandatory: a locked range cannot be read by anyone
// else.  The lock therefore covers one byte far behind the end of every
// busy file, which readers never reach, and the runs try that byte.

#include <errno.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/locked_file.h"
#include "platform/win32_error.h"

namespace tess {
namespace {

constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kLockOffsetHigh = 0x7fffffff;

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

OVERLAPPED At(int64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset & 0xffffffff);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

// A reader that judges a new file holds its lock for a moment at most.
constexpr int kCreateLockTries = 100;
constexpr DWORD kCreateLockPauseMilliseconds = 10;

int TryLock(HANDLE handle) {
  OVERLAPPED where{};
  where.OffsetHigh = kLockOffsetHigh;
  if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                 1, 0, &where)) {
    return 0;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION) return EWOULDBLOCK;
  // Some network redirectors and file system drivers have no locks to give.
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
      error == ERROR_CALL_NOT_IMPLEMENTED) {
    return ENOLCK;
  }
  return LastErrno();
}

bool NoLocksHere(int error) { return error == ENOLCK; }

bool SameIndex(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return GetFileInformationByHandle(a, &first) &&
         GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace

LockedFile::~LockedFile() { Close(); }

int LockedFile::Open(const std::string& path, Access access) {
  Close();
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return ELOOP;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return EINVAL;
  }
  const DWORD rights = access == Access::kReadWrite
                           ? GENERIC_READ | GENERIC_WRITE
                           : GENERIC_READ;
  // FILE_FLAG_OPEN_REPARSE_POINT: a link put in place since the look above
  // is opened itself, and refused below, rather than followed.
  HANDLE handle = CreateFileA(
      path.c_str(), rights, kShareAll, nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  BY_HANDLE_FILE_INFORMATION opened{};
  if (!GetFileInformationByHandle(handle, &opened) ||
      (opened.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    CloseHandle(handle);
    return ELOOP;
  }
  if (GetFileType(handle) != FILE_TYPE_DISK ||
      (opened.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    return EINVAL;
  }
  const int lockError = TryLock(handle);
  if (lockError != 0 && !NoLocksHere(lockError)) {
    CloseHandle(handle);
    return lockError;
  }
  // The name must still lead to the file now locked: a holder that removed
  // or replaced it released its lock on a file nobody can find any more.
  HANDLE named = CreateFileA(
      path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  const bool same = named != INVALID_HANDLE_VALUE && SameIndex(handle, named);
  if (named != INVALID_HANDLE_VALUE) CloseHandle(named);
  if (!same) {
    CloseHandle(handle);
    return kErrorFileReplaced;
  }
  handle_ = reinterpret_cast<intptr_t>(handle);
  writable_ = access == Access::kReadWrite;
  locked_ = lockError == 0;
  return 0;
}

int LockedFile::CreateExclusive(const std::string& path) {
  Close();
  HANDLE handle =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  // The file is ours once created; where the file system has no locks, a
  // reader may only find it still empty, which keeps it away all the same.
  int lockError = TryLock(handle);
  for (int tries = 1; lockError == EWOULDBLOCK && tries < kCreateLockTries;
       ++tries) {
    Sleep(kCreateLockPauseMilliseconds);
    lockError = TryLock(handle);
  }
  handle_ = reinterpret_cast<intptr_t>(handle);
  writable_ = true;
  locked_ = lockError == 0;
  return 0;
}

int LockedFile::Read(size_t limit, std::string* text) {
  text->clear();
  if (handle_ == -1) return EBADF;
  text->resize(limit);
  size_t done = 0;
  while (done < limit) {
    OVERLAPPED where = At(static_cast<int64_t>(done));
    DWORD got = 0;
    if (!ReadFile(AsHandle(handle_), text->data() + done,
                  static_cast<DWORD>(limit - done), &got, &where)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      const int error = LastErrno();
      text->clear();
      return error;
    }
    if (got == 0) break;
    done += got;
  }
  text->resize(done);
  return 0;
}

int LockedFile::Rewrite(std::string_view text) {
  if (handle_ == -1) return EBADF;
  HANDLE handle = AsHandle(handle_);
  size_t done = 0;
  while (done < text.size()) {
    OVERLAPPED where = At(static_cast<int64_t>(done));
    DWORD put = 0;
    if (!WriteFile(handle, text.data() + done,
                   static_cast<DWORD>(text.size() - done), &put, &where)) {
      return LastErrno();
    }
    if (put == 0) return ENOSPC;
    done += put;
  }
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(text.size());
  if (!SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(handle)) {
    return LastErrno();
  }
  return FlushFileBuffers(handle) ? 0 : LastErrno();
}

void LockedFile::Close() {
  if (handle_ == -1) return;
  // Closing the handle releases the lock.
  CloseHandle(AsHandle(handle_));
  handle_ = -1;
  writable_ = false;
  locked_ = false;
}

}  // namespace tess
