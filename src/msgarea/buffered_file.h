// A random-access byte file seen through one in-memory window of a fixed
// size, so that the message code can seek and write single bytes and short
// fields cheaply: writes inside the window are memory copies, and the
// window reaches the file only when it has to move or the file is closed.
//
// Window state:
//   bufferStart  file offset of window byte 0
//   fill         valid bytes at the start of the window (<= bufferSize);
//                window bytes 0..fill-1 stand for file bytes
//                bufferStart..bufferStart+fill-1, the window winning
//                while `dirty` is set
//   fileEnd      the file's length as far as this object knows it
//   position     where the next read or write starts
//
// Every operation gives 0 or the errno value of its failure.

#ifndef TESSLINE_MSGAREA_BUFFERED_FILE_H_
#define TESSLINE_MSGAREA_BUFFERED_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "msgarea/share_retry.h"
#include "platform/file_system.h"

namespace tess {

// The window size the message area gives its file.
inline constexpr size_t kMessageBufferSize = 4000;

class BufferedFile {
 public:
  BufferedFile(FileSystem& files, size_t bufferSize);
  // Closes the file when it is still open.
  ~BufferedFile();
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  // Closes a file still open, creates `name` empty when it does not exist,
  // and opens it (share-retried) with an empty window at offset 0.
  [[nodiscard]] int Open(const std::string& name, OpenMode mode);
  // Closes a file still open and takes over `file`, a file just created
  // empty, with an empty window at offset 0.
  void Adopt(std::unique_ptr<File> file);
  // Writes a dirty window back and closes the file; the file counts as
  // closed only when both succeeded.  A closed file closes successfully.
  [[nodiscard]] int Close();
  // Copies up to `count` bytes from the position on into `destination`;
  // *numRead is less than count only at the end of the file, which is no
  // failure.
  [[nodiscard]] int ReadBlock(void* destination, size_t count, size_t* numRead);
  // Writes `count` bytes at the position, extending the file when the
  // position is at or past its end.
  [[nodiscard]] int WriteBlock(const void* source, size_t count);
  // Moves the position; may write the window back and move it.  When the
  // write-back fails, the window and the position stay as they were.
  // EBADF when the file is not open.
  [[nodiscard]] int Seek(int64_t offset);

 private:
  // Writes the valid part of the window to the file at bufferStart.
  [[nodiscard]] int FlushBuffer();
  // Reads the window from the file at bufferStart (writing a dirty window
  // back first); fill becomes the number of bytes read.
  [[nodiscard]] int LoadBuffer();
  // The system's size of the open file; 0 when it cannot be had.
  int64_t Size() const;

  FileSystem& files_;
  RawFile file_;
  std::vector<unsigned char> buffer_;
  int64_t bufferStart_ = 0;
  int64_t bufferSize_;
  int64_t fill_ = 0;
  int64_t fileEnd_ = 0;
  bool dirty_ = false;
  bool isOpen_ = false;
  int64_t position_ = 0;
};

}  // namespace tess

#endif  // TESSLINE_MSGAREA_BUFFERED_FILE_H_
