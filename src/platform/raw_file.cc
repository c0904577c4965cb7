// RawFile of file_system.h: a holder of a File.

#include <errno.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/file_system.h"

namespace tess {

int RawFile::Open(FileSystem& files, const std::string& path, Access access) {
  static_cast<void>(Close());
  return files.Open(
      path,
      access == Access::kReadOnly ? FileOpen::kReadOnly : FileOpen::kReadWrite,
      &file_);
}

int RawFile::Create(FileSystem& files, const std::string& path) {
  static_cast<void>(Close());
  return files.Open(path, FileOpen::kCreate, &file_);
}

void RawFile::Adopt(std::unique_ptr<File> file) {
  static_cast<void>(Close());
  file_ = std::move(file);
}

int RawFile::Close() {
  if (file_ == nullptr) return 0;
  const int error = file_->Close();
  file_.reset();
  return error;
}

int RawFile::Seek(int64_t offset) {
  return file_ == nullptr ? EBADF : file_->Seek(offset);
}

int RawFile::Read(void* destination, size_t count, size_t* done) {
  *done = 0;
  return file_ == nullptr ? EBADF : file_->Read(destination, count, done);
}

int RawFile::Write(const void* source, size_t count) {
  return file_ == nullptr ? EBADF : file_->Write(source, count);
}

int64_t RawFile::Size() const { return file_ == nullptr ? -1 : file_->Size(); }

}  // namespace tess
