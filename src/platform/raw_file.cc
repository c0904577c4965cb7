// RawFile of file_system.h: a holder of a File.

#include <errno.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/file_system.h"

namespace tess {

int RawFile::Open(FileSystem& files, const std::string& path, Access access) {
  // An error from closing the previous file is dropped here; a caller who needs it must call Close
  // first.
  static_cast<void>(Close());
  const int error = files.Open(
      path,
      access == Access::kReadOnly ? FileOpen::kReadOnly : FileOpen::kReadWrite,
      &file_);
  // offset_ mirrors the file's position so that Seek can skip needless calls. A newly opened file
  // stands at 0.
  offset_ = error == 0 ? 0 : kUnknownOffset;
  return error;
}

int RawFile::Create(FileSystem& files, const std::string& path) {
  static_cast<void>(Close());
  const int error = files.Open(path, FileOpen::kCreate, &file_);
  offset_ = error == 0 ? 0 : kUnknownOffset;
  return error;
}

// Takes ownership. The file must stand at its start, because the position is taken as 0 without
// asking; null leaves the holder closed.
void RawFile::Adopt(std::unique_ptr<File> file) {
  static_cast<void>(Close());
  file_ = std::move(file);
  offset_ = file_ == nullptr ? kUnknownOffset : 0;
}

// The file is let go even when closing fails, so a second call returns 0 and the error is reported
// once.
int RawFile::Close() {
  if (file_ == nullptr) return 0;
  const int error = file_->Close();
  file_.reset();
  offset_ = kUnknownOffset;
  return error;
}

int RawFile::Seek(int64_t offset) {
  if (file_ == nullptr) return EBADF;
  if (offset == offset_) return 0;
  const int error = file_->Seek(offset);
  // After a failure the position is uncertain, and forgetting it makes the next Seek reach the
  // file.
  offset_ = error == 0 ? offset : kUnknownOffset;
  return error;
}

int RawFile::Read(void* destination, size_t count, size_t* done) {
  *done = 0;
  if (file_ == nullptr) return EBADF;
  const int error = file_->Read(destination, count, done);
  // Advances by the bytes delivered, not those asked for: at 100, a request for 512 that yields 40
  // leaves 140.
  offset_ = error == 0 && offset_ != kUnknownOffset
                ? offset_ + static_cast<int64_t>(*done)
                : kUnknownOffset;
  return error;
}

int RawFile::Write(const void* source, size_t count) {
  if (file_ == nullptr) return EBADF;
  const int error = file_->Write(source, count);
  offset_ = error == 0 && offset_ != kUnknownOffset
                ? offset_ + static_cast<int64_t>(count)
                : kUnknownOffset;
  return error;
}

// -1 means that no file is held.
int64_t RawFile::Size() const { return file_ == nullptr ? -1 : file_->Size(); }

}  // namespace tess
