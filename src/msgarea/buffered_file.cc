#include "msgarea/buffered_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "msgarea/file_helpers.h"

namespace tess {

BufferedFile::BufferedFile(FileSystem& files, size_t bufferSize)
    : files_(files),
      buffer_(bufferSize),
      bufferSize_(static_cast<int64_t>(bufferSize)) {}

BufferedFile::~BufferedFile() {
  // A writer that needs to know closes before; here the file only goes.
  if (isOpen_) static_cast<void>(Close());
}

int BufferedFile::Open(const std::string& name, OpenMode mode) {
  if (isOpen_) {
    if (const int error = Close(); error != 0) return error;
  }
  // The usual file is there (a message file is made before it is opened):
  // open it at once, and create it only when it is missing.
  int error = ResetShared(files_, file_, name, mode);
  if (error == ENOENT) {
    error = CreateEmptyFile(files_, name);
    if (error != 0) return error;
    error = ResetShared(files_, file_, name, mode);
  }
  isOpen_ = error == 0;
  position_ = 0;
  bufferStart_ = 0;
  fill_ = 0;
  dirty_ = false;
  fileEnd_ = Size();
  return error;
}

void BufferedFile::Adopt(std::unique_ptr<File> file) {
  // The file given up for the new one is of no more use to the caller.
  if (isOpen_) static_cast<void>(Close());
  file_.Adopt(std::move(file));
  isOpen_ = true;
  position_ = 0;
  bufferStart_ = 0;
  fill_ = 0;
  dirty_ = false;
  fileEnd_ = 0;
}

int BufferedFile::Close() {
  if (!isOpen_) return 0;
  // A window that cannot be written back keeps the file open, so that the
  // caller can tell the file is incomplete and may try again.
  if (dirty_) {
    if (const int error = FlushBuffer(); error != 0) return error;
  }
  isOpen_ = false;
  return file_.Close();
}

int BufferedFile::Seek(int64_t offset) {
  if (!isOpen_) return EBADF;
  if (offset >= bufferStart_ && offset < bufferStart_ + fill_) {
    position_ = offset;
    return 0;
  }
  if (offset >= bufferStart_ && offset < bufferStart_ + bufferSize_ &&
      offset >= fileEnd_ && bufferStart_ + fill_ >= fileEnd_) {
    // Past the end of the file but inside the window's span, and the
    // valid window reaches the end of the file: the window grows, and the
    // bytes skipped read as zero, as a hole in a file does.  A window that
    // stops short of the end (just opened, or just moved) must not grow
    // over file bytes it never loaded: it moves instead.
    position_ = offset;
    if (offset - bufferStart_ > fill_) {
      std::fill(buffer_.begin() + fill_,
                buffer_.begin() + (offset - bufferStart_), 0);
      fill_ = offset - bufferStart_;
    }
    return 0;
  }
  // A window that cannot be written back stays where it is, so that its
  // bytes are not lost and a later Close still reports the failure.
  if (dirty_ && fill_ > 0) {
    if (const int error = FlushBuffer(); error != 0) return error;
  }
  bufferStart_ = offset;
  position_ = offset;
  fill_ = 0;
  return 0;
}

int BufferedFile::WriteBlock(const void* source, size_t count) {
  const auto* from = static_cast<const unsigned char*>(source);
  const int64_t total = static_cast<int64_t>(count);
  int64_t done = 0;
  int error = isOpen_ ? 0 : EBADF;
  while (done < total && error == 0) {
    const int64_t remaining = total - done;
    if (position_ >= fileEnd_) {
      const int64_t reach = (position_ - bufferStart_) + remaining;
      if (reach > fill_) fill_ = std::min(reach, bufferSize_);
    }
    const int64_t chunk =
        std::min(remaining, fill_ - (position_ - bufferStart_));
    if (chunk > 0) {
      std::memcpy(buffer_.data() + (position_ - bufferStart_), from + done,
                  static_cast<size_t>(chunk));
      done += chunk;
      dirty_ = true;
    }
    error = Seek(position_ + std::max<int64_t>(chunk, 0));
    if (error == 0 && fill_ == 0) {
      // The window moved.  A partial overwrite must keep the file's bytes
      // around it; a whole one need not read them.
      if (total - done < bufferSize_) {
        error = LoadBuffer();
      } else {
        fill_ = bufferSize_;
      }
      // Nothing to load past the end of the file: the append branch above
      // makes room on the next round.
    }
  }
  return error;
}

int BufferedFile::ReadBlock(void* destination, size_t count, size_t* numRead) {
  auto* to = static_cast<unsigned char*>(destination);
  int64_t wanted = static_cast<int64_t>(count);
  int64_t got = 0;
  *numRead = 0;
  int error = Seek(position_);
  while (got < wanted && error == 0) {
    if (fill_ == 0) {
      error = LoadBuffer();
      // A file that ends before the window (cut short by another program)
      // has nothing more to give.
      if (error != 0 || fill_ == 0) break;
    }
    const int64_t chunk =
        std::min(wanted - got, fill_ - (position_ - bufferStart_));
    if (chunk > 0) {
      std::memcpy(to + got, buffer_.data() + (position_ - bufferStart_),
                  static_cast<size_t>(chunk));
      got += chunk;
    }
    error = Seek(position_ + std::max<int64_t>(chunk, 0));
    if (position_ >= fileEnd_) wanted = got;
  }
  *numRead = static_cast<size_t>(got);
  return error;
}

int BufferedFile::FlushBuffer() {
  if (!isOpen_) return EBADF;
  const int error = WriteShared(file_, bufferStart_, buffer_.data(),
                                static_cast<size_t>(fill_));
  if (error != 0) return error;
  if (bufferStart_ + fill_ > fileEnd_) fileEnd_ = bufferStart_ + fill_;
  dirty_ = false;
  return 0;
}

int BufferedFile::LoadBuffer() {
  if (!isOpen_) return EBADF;
  if (dirty_) {
    if (const int error = FlushBuffer(); error != 0) return error;
  }
  const int64_t size = Size();
  // Only another program cutting the file short makes it shorter than
  // this object knows; believing the system keeps reads and writes from
  // waiting for bytes that are gone.
  if (size < fileEnd_) fileEnd_ = size;
  if (size <= bufferStart_) {
    fill_ = 0;
    return 0;
  }
  size_t done = 0;
  const int error =
      ReadShared(file_, bufferStart_, buffer_.data(), buffer_.size(), &done);
  fill_ = static_cast<int64_t>(done);
  return error;
}

int64_t BufferedFile::Size() const {
  return std::max<int64_t>(file_.Size(), 0);
}

}  // namespace tess
