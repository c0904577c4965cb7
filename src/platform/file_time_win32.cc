/*
 * Converts the local date and time to UTC and then to a FILETIME before the file is opened, so an
 * impossible date gives EINVAL and leaves the file alone.
 */
#include <errno.h>
#include <windows.h>

#include <string>

#include "platform/file_time.h"
#include "platform/win32_error.h"

namespace tess {

int SetModifiedTime(const std::string& path, const LocalTime& time) {
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(time.year);
  local.wMonth = static_cast<WORD>(time.month);
  local.wDay = static_cast<WORD>(time.day);
  local.wHour = static_cast<WORD>(time.hour);
  local.wMinute = static_cast<WORD>(time.minute);
  local.wSecond = static_cast<WORD>(time.second);
  SYSTEMTIME utc{};
  FILETIME when{};
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) ||
      !SystemTimeToFileTime(&utc, &when)) {
    return EINVAL;
  }
  // The backup flag lets a directory be opened too, and full sharing avoids shutting out others
  // who use the file.
  HANDLE handle =
      CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  // The error is fetched before CloseHandle, which could replace the thread's last error.
  const int error =
      SetFileTime(handle, nullptr, &when, &when) ? 0 : LastErrno();
  CloseHandle(handle);
  return error;
}

}  // namespace tess
