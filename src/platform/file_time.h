// Setting a file's last modification time: the tests date files so that a
// run finds them old.  The program itself never changes a file's time.

#ifndef TESSLINE_PLATFORM_FILE_TIME_H_
#define TESSLINE_PLATFORM_FILE_TIME_H_

#include <string>

#include "platform/env.h"

namespace tess {

// Sets the file's last modification to the given local date and time.
// 0, or the errno value of the failure.
[[nodiscard]] int SetModifiedTime(const std::string& path,
                                  const LocalTime& time);

}  // namespace tess

#endif  // TESSLINE_PLATFORM_FILE_TIME_H_
