// text_file.h on the files of a FileSystem.

#include "platform/text_file.h"

#include <errno.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/memory.h"
#include "platform/path.h"
#include "platform/temporary_name.h"

namespace tess {
namespace {

// Text is read, and written text collected, in pieces of this size.
constexpr size_t kReadSize = 65536;
constexpr size_t kWriteBufferSize = 65536;

// Where the first CR or LF stands in `bytes` in [at, textEnd); textEnd
// for none.  The line end is searched first and the CR only in front of
// it, each with memchr: find_first_of would search the set once per
// character.
size_t NextStop(std::string_view bytes, size_t at, size_t textEnd) {
  const char* from = bytes.data() + at;
  size_t length = textEnd - at;
  for (const char stop : {'\n', '\r'}) {
    if (const void* found = std::memchr(from, stop, length)) {
      length = static_cast<size_t>(static_cast<const char*>(found) - from);
    }
  }
  return at + length;
}

// Cuts a byte stream into lines as it comes, in pieces of any size.  A
// line that lies within one piece is given as a view of it; one that runs
// across pieces is put together in `carry`.
class LineSplitter {
 public:
  LineSplitter(const std::function<bool(std::string_view)>& onLine,
               std::string& carry)
      : onLine_(onLine), carry_(carry) {
    carry_.clear();
  }

  // False once the text has ended (a ^Z) or onLine asked to stop.
  bool Feed(std::string_view bytes) {
    // Whole runs of characters at a time: a nodelist has tens of thousands
    // of lines.  A ^Z ends the text: it is searched once for the piece.
    const void* endOfText = std::memchr(bytes.data(), kEndOfText, bytes.size());
    const size_t textEnd =
        endOfText == nullptr
            ? bytes.size()
            : static_cast<size_t>(static_cast<const char*>(endOfText) -
                                  bytes.data());
    size_t at = 0;
    while (at < bytes.size() && !ended_) {
      if (afterCr_) {
        afterCr_ = false;
        if (bytes[at] == '\n') {
          ++at;
          continue;
        }
      }
      const size_t stop = NextStop(bytes, at, textEnd);
      const std::string_view piece = bytes.substr(at, stop - at);
      if (!piece.empty()) open_ = true;
      if (stop == bytes.size()) {
        Carry(piece);
        break;
      }
      at = stop + 1;
      if (stop == textEnd) {
        Carry(piece);
        Finish();
        ended_ = true;
        break;
      }
      afterCr_ = bytes[stop] == '\r';
      open_ = false;
      bool more = true;
      if (carry_.empty()) {
        more = onLine_(piece.substr(0, kMaxLineLength));
      } else {
        Carry(piece);
        more = onLine_(carry_);
        carry_.clear();
      }
      if (!more) ended_ = true;
    }
    return !ended_;
  }
  // The characters behind the last line end are a line of their own.
  void Finish() {
    if (open_ && !ended_) onLine_(carry_);
    open_ = false;
    carry_.clear();
  }

 private:
  void Carry(std::string_view piece) {
    if (carry_.size() < kMaxLineLength) {
      carry_.append(piece.substr(
          0, std::min(piece.size(), kMaxLineLength - carry_.size())));
    }
  }

  const std::function<bool(std::string_view)>& onLine_;
  std::string& carry_;
  bool open_ = false;  // characters stand behind the last line end
  bool afterCr_ = false;
  bool ended_ = false;
};

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  const std::function<bool(std::string_view)> keep =
      [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
      };
  std::string carry;
  LineSplitter splitter(keep, carry);
  splitter.Feed(text);
  splitter.Finish();
  return lines;
}

int TextLineReader::ForEachLine(
    FileSystem& files, const std::string& path,
    const std::function<bool(std::string_view)>& onLine) {
  std::unique_ptr<File> file;
  if (const int error = files.Open(path, FileOpen::kReadRegular, &file);
      error != 0) {
    return error;
  }
  LineSplitter splitter(onLine, carry_);
  if (buffer_ == nullptr)
    buffer_ = std::make_unique_for_overwrite<char[]>(kReadSize);
  for (;;) {
    size_t got = 0;
    if (const int error = file->Read(buffer_.get(), kReadSize, &got);
        error != 0) {
      return error;
    }
    // Read gives less than asked for only at the end of the file.
    if (got > 0 && !splitter.Feed(std::string_view(buffer_.get(), got))) {
      return 0;
    }
    if (got < kReadSize) {
      splitter.Finish();
      return 0;
    }
  }
}

int ForEachTextLine(FileSystem& files, const std::string& path,
                    const std::function<bool(std::string&&)>& onLine) {
  TextLineReader reader;
  return reader.ForEachLine(files, path, [&onLine](std::string_view line) {
    return onLine(std::string(line));
  });
}

int ReadTextLines(FileSystem& files, const std::string& path,
                  std::vector<std::string>* lines) {
  lines->clear();
  const int error = ForEachTextLine(files, path, [lines](std::string&& line) {
    lines->push_back(std::move(line));
    return true;
  });
  if (error != 0) lines->clear();
  return error;
}

namespace {

// Collects lines into one text; the views are made once the text stands
// still.
class LineJoiner {
 public:
  void Add(std::string_view line) {
    spans_.emplace_back(text_.size(), line.size());
    text_ += line;
  }
  TextLines Finish() {
    TextLines joined;
    joined.madeText = std::make_unique<const std::string>(std::move(text_));
    joined.text = *joined.madeText;
    joined.lines.reserve(spans_.size());
    for (const auto& [start, length] : spans_) {
      joined.lines.push_back(joined.text.substr(start, length));
    }
    return joined;
  }

 private:
  std::string text_;
  std::vector<std::pair<size_t, size_t>> spans_;
};

// Reads `file` from where it stands to its end into *buffer from its
// start, doubling the buffer when it is full; *have gets the number of
// bytes read.  The buffer's size is its room and is never made smaller.
int ReadToEnd(File& file, std::string* buffer, size_t* have) {
  *have = 0;
  for (;;) {
    if (*have == buffer->size()) {
      buffer->resize(std::max(kReadSize, buffer->size() * 2));
    }
    const size_t asked = buffer->size() - *have;
    size_t got = 0;
    if (const int error = file.Read(buffer->data() + *have, asked, &got);
        error != 0) {
      return error;
    }
    *have += got;
    // Read gives less than asked for only at the end of the file.
    if (got < asked) return 0;
  }
}

}  // namespace

int ReadWholeFile(FileSystem& files, const std::string& path,
                  std::string* text) {
  std::unique_ptr<File> file;
  if (const int error = files.Open(path, FileOpen::kReadRegular, &file);
      error != 0) {
    return error;
  }
  // One more than the size, so that a file that has not grown meanwhile is
  // read to its end in one go.
  const int64_t size = file->Size();
  text->resize(size > 0 ? static_cast<size_t>(size) + 1 : kReadSize);
  size_t have = 0;
  const int error = ReadToEnd(*file, text, &have);
  if (error != 0) return error;
  text->resize(have);
  return 0;
}

namespace {

// How often `wanted` stands in `text`.  Counted in pieces short enough for
// a count per byte position to stay below 256: the compiler then counts
// sixteen bytes at a time, where a wider count per byte would cost several
// instructions for each.
size_t CountOf(char wanted, std::string_view text) {
  constexpr size_t kPiece = 240;
  size_t count = 0;
  const char* at = text.data();
  for (size_t left = text.size(); left > 0;) {
    const size_t piece = std::min(left, kPiece);
    unsigned char inPiece = 0;
    for (size_t i = 0; i < piece; ++i) {
      inPiece = static_cast<unsigned char>(inPiece + (at[i] == wanted));
    }
    count += inPiece;
    at += piece;
    left -= piece;
  }
  return count;
}

// The lines of `all` into *found, cut as LineSplitter cuts them, but in
// place.
void CutLines(std::string_view all, std::vector<std::string_view>* found) {
  // Room for the lines at once: one for each LF and the last line (a text
  // of lines ended by a lone CR grows the room as it goes).
  found->reserve(CountOf('\n', all) + 1);
  // The text ends at a ^Z.
  if (const void* end = std::memchr(all.data(), kEndOfText, all.size())) {
    all = all.substr(
        0, static_cast<size_t>(static_cast<const char*>(end) - all.data()));
  }
  const auto find = [&all](char c, size_t from, size_t to) {
    const void* at = std::memchr(all.data() + from, c, to - from);
    return at == nullptr
               ? to
               : static_cast<size_t>(static_cast<const char*>(at) - all.data());
  };
  // Each LF is searched for once, and a CR only in front of the next LF.
  size_t lineFeed = 0;
  bool lineFeedKnown = false;
  size_t at = 0;
  while (at < all.size()) {
    if (!lineFeedKnown || lineFeed < at) {
      lineFeed = find('\n', at, all.size());
      lineFeedKnown = true;
    }
    const size_t stop = find('\r', at, lineFeed);
    found->push_back(all.substr(at, std::min(stop - at, kMaxLineLength)));
    if (stop == all.size()) break;
    // CR LF is one line end.
    at = stop +
         (all[stop] == '\r' && stop + 1 < all.size() && all[stop + 1] == '\n'
              ? 2
              : 1);
  }
}

}  // namespace

int WholeTextReader::Read(FileSystem& files, const std::string& path) {
  lines_.clear();
  std::unique_ptr<File> file;
  if (const int error = files.Open(path, FileOpen::kReadRegular, &file);
      error != 0) {
    return error;
  }
  size_t have = 0;
  if (const int error = ReadToEnd(*file, &buffer_, &have); error != 0) {
    return error;
  }
  CutLines(std::string_view(buffer_.data(), have), &lines_);
  return 0;
}

TextLines CutTextLines(std::string text) {
  TextLines lines;
  lines.madeText = std::make_unique<const std::string>(std::move(text));
  lines.text = *lines.madeText;
  CutLines(lines.text, &lines.lines);
  return lines;
}

int ReadTextLines(FileSystem& files, const std::string& path,
                  TextLines* lines) {
  *lines = TextLines();
  std::unique_ptr<File> file;
  if (const int error = files.Open(path, FileOpen::kReadRegular, &file);
      error != 0) {
    return error;
  }
  // Room for the size the file has now; one that grows meanwhile is read
  // to its end all the same.  The bytes are copied into memory that was
  // never zero-filled: a nodelist or a list is megabytes.
  const int64_t size = file->Size();
  size_t room = size > 0 ? static_cast<size_t>(size) + 1 : kReadSize;
  auto bytes = std::make_unique_for_overwrite<char[]>(room);
  PreparePages(bytes.get(), room);
  // The system copies each block into the same few pages, which stay in
  // the cache, and the program copies it on: a system copy straight into
  // megabytes of fresh pages costs more than both copies together.
  const auto block = std::make_unique_for_overwrite<char[]>(kReadSize);
  size_t have = 0;
  for (;;) {
    size_t got = 0;
    if (const int error = file->Read(block.get(), kReadSize, &got);
        error != 0) {
      return error;
    }
    if (got > room - have) {
      room = std::max(room * 2, have + got);
      auto more = std::make_unique_for_overwrite<char[]>(room);
      PreparePages(more.get(), room);
      std::memcpy(more.get(), bytes.get(), have);
      bytes = std::move(more);
    }
    std::memcpy(bytes.get() + have, block.get(), got);
    have += got;
    // Read gives less than asked for only at the end of the file.
    if (got < kReadSize) break;
  }
  lines->readBytes = std::move(bytes);
  lines->text = std::string_view(lines->readBytes.get(), have);
  CutLines(lines->text, &lines->lines);
  return 0;
}

TextLines JoinLines(const std::vector<std::string>& lines) {
  LineJoiner joiner;
  for (const std::string& line : lines) joiner.Add(line);
  return joiner.Finish();
}

int ReadFirstTextLine(FileSystem& files, const std::string& path,
                      std::string* line) {
  line->clear();
  return ForEachTextLine(files, path, [line](std::string&& first) {
    *line = std::move(first);
    return false;
  });
}

TextFileWriter::~TextFileWriter() { Abandon(); }

bool TextFileWriter::Open(const std::string& path, Mode mode) {
  Abandon();
  path_ = path;
  mode_ = mode;
  error_ = 0;
  buffer_.clear();
  if (mode == Mode::kReplace) {
    // In the target's directory, so that the rename that puts the file in
    // place stays on one file system.
    error_ = files_.CreateUniqueFile(DirectoryPart(path), TemporaryNamePrefix(),
                                     &temporaryPath_, &file_);
    if (error_ != 0) temporaryPath_.clear();
  } else {
    error_ = files_.Open(path, FileOpen::kAppend, &file_);
  }
  if (error_ != 0) file_.reset();
  return error_ == 0;
}

void TextFileWriter::Flush() {
  if (error_ == 0 && !buffer_.empty()) {
    error_ = file_->Write(buffer_.data(), buffer_.size());
  }
  buffer_.clear();
}

void TextFileWriter::WriteRaw(std::string_view bytes) {
  if (error_ != 0) return;
  if (file_ == nullptr) {
    error_ = EBADF;
    return;
  }
  // A large piece goes out through the buffer as well, a block at a time:
  // the system then copies from the same few pages, which stay in the
  // cache, and not from megabytes of pages it has never touched.
  while (!bytes.empty() && error_ == 0) {
    // A full buffer is flushed at once, so there is always room.
    const size_t take =
        std::min(kWriteBufferSize - buffer_.size(), bytes.size());
    buffer_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (buffer_.size() >= kWriteBufferSize) Flush();
  }
}

void TextFileWriter::WriteLine(std::string_view text) {
  WriteRaw(text);
  WriteRaw(kTextLineEnd);
}

bool TextFileWriter::Commit() {
  if (file_ == nullptr) {
    if (error_ == 0) error_ = EBADF;
    Abandon();
    return false;
  }
  Flush();
  if (const int error = file_->Close(); error != 0 && error_ == 0) {
    error_ = error;
  }
  file_.reset();
  if (mode_ == Mode::kReplace) {
    if (error_ == 0) error_ = files_.RenameFile(temporaryPath_, path_);
    if (error_ != 0) static_cast<void>(files_.RemoveFile(temporaryPath_));
    temporaryPath_.clear();
  }
  return error_ == 0;
}

void TextFileWriter::Abandon() {
  file_.reset();
  buffer_.clear();
  if (!temporaryPath_.empty()) {
    static_cast<void>(files_.RemoveFile(temporaryPath_));
    temporaryPath_.clear();
  }
}

}  // namespace tess
