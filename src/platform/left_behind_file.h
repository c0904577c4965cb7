// Whether a file was left behind by a process that has ended: a file under
// a temporary name (temporary_name.h) whose owner ran on this host and
// runs no more, as a killed run leaves its half-written files and its
// claims.  Such a file is no one's any longer and may be cleared away or
// taken over; a file of a process still at work, of a process on another
// host sharing the directory, or of another program never counts.

#ifndef TESSLINE_PLATFORM_LEFT_BEHIND_FILE_H_
#define TESSLINE_PLATFORM_LEFT_BEHIND_FILE_H_

#include <cstddef>
#include <string>

#include "platform/file_system.h"

namespace tess {

// True when the entry `path` is a file (not a directory, a link or another
// kind) whose name, from its `nameStart`-th character on (0: the whole
// name; more where the temporary name follows a name of its own, as a held
// serial store's does), is a temporary name of a process of this host
// that has ended (process.h: only certainty counts as ended).
bool IsLeftByEndedProcess(FileSystem& files, const std::string& path,
                          size_t nameStart = 0);

}  // namespace tess

#endif  // TESSLINE_PLATFORM_LEFT_BEHIND_FILE_H_
