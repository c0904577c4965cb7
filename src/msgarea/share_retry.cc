/*
 * Puts opening, reading and writing of a RawFile through one loop, RetryShared, each as a lambda
 * that returns an errno value.
 */
#include "msgarea/share_retry.h"

namespace tess {

int RetryShared(const std::function<int()>& step) {
  int error = 0;
  int attempts = kShareRetryLimit;
  // The step runs at least once, and the count includes that first run.
  do {
    error = step();
    --attempts;
  } while (attempts > 0 && IsTransientError(error));
  return error;
}

int ResetShared(FileSystem& files, RawFile& file, const std::string& name,
                OpenMode mode) {
  // Only the choice between the two modes matters here; their numeric values are not passed on.
  const RawFile::Access access = mode == OpenMode::kSharedRead
                                     ? RawFile::Access::kReadOnly
                                     : RawFile::Access::kReadWrite;
  return RetryShared([&] { return file.Open(files, name, access); });
}

int ReadShared(RawFile& file, int64_t offset, void* destination, size_t count,
               size_t* done) {
  *done = 0;
  // A failed seek skips the read and is judged like a read error, so a transient one is retried
  // too.
  return RetryShared([&] {
    const int error = file.Seek(offset);
    return error != 0 ? error : file.Read(destination, count, done);
  });
}

int WriteShared(RawFile& file, int64_t offset, const void* source,
                size_t count) {
  return RetryShared([&] {
    const int error = file.Seek(offset);
    return error != 0 ? error : file.Write(source, count);
  });
}

}  // namespace tess
