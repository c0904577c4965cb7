/*
 * Turns a local date and time into seconds since the epoch and stamps the file with them by path,
 * without opening it.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <string>

#include "platform/file_time.h"

namespace tess {

int SetModifiedTime(const std::string& path, const LocalTime& time) {
  struct tm local {};
  local.tm_year = time.year - 1900;
  local.tm_mon = time.month - 1;
  local.tm_mday = time.day;
  local.tm_hour = time.hour;
  local.tm_min = time.minute;
  local.tm_sec = time.second;
  // -1 lets mktime work out whether daylight saving applies on that date.
  local.tm_isdst = -1;
  const time_t when = mktime(&local);
  if (when == static_cast<time_t>(-1)) return EINVAL;
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? 0 : errno;
}

}  // namespace tess
