// The share-retry layer: opening, reading and writing a file while other
// programs (the mailer, mail readers) may hold it for a moment.  A step
// that fails with a transient error is repeated at once, without a pause,
// up to kShareRetryLimit times in all; any other error ends it at once.

#ifndef TESSLINE_MSGAREA_SHARE_RETRY_H_
#define TESSLINE_MSGAREA_SHARE_RETRY_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/file_system.h"

namespace tess {

inline constexpr int kShareRetryLimit = 150;

// How a shared file is opened.  The values are the sharing modes the
// message files have always been opened with (deny none); on POSIX they
// are plain read-write and read-only opens.
enum class OpenMode : unsigned char {
  kSharedReadWrite = 66,
  kSharedRead = 64,
};

// Runs `step` (which gives an errno value, 0 for success) until it gives
// something other than a transient error (IsTransientError), at most
// kShareRetryLimit times.  Gives the last error.
[[nodiscard]] int RetryShared(const std::function<int()>& step);

// The retried steps.  Each gives an errno value, 0 for success.  Reads and
// writes name their file offset, so that an attempt after a partial
// transfer starts at the same place again.
[[nodiscard]] int ResetShared(FileSystem& files, RawFile& file,
                              const std::string& name, OpenMode mode);
// *done gets the number of bytes read; fewer than count only at the end.
[[nodiscard]] int ReadShared(RawFile& file, int64_t offset, void* destination,
                             size_t count, size_t* done);
[[nodiscard]] int WriteShared(RawFile& file, int64_t offset, const void* source,
                              size_t count);

}  // namespace tess

#endif  // TESSLINE_MSGAREA_SHARE_RETRY_H_
