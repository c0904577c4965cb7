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
#include "platform/path.h"
#include "platform/temporary_name.h"

namespace tess {
namespace {

constexpr char kEndOfText = 0x1A;  // ^Z

// Text is read, and written text collected, in pieces of this size.
constexpr size_t kReadSize = 65536;
constexpr size_t kWriteBufferSize = 65536;

// Where the first CR, LF or ^Z stands in `bytes` from `at` on; npos for
// none.  The line end is searched first and the rest only in front of it,
// each with memchr: find_first_of would search the set once per character.
size_t NextStop(std::string_view bytes, size_t at) {
  const char* from = bytes.data() + at;
  size_t length = bytes.size() - at;
  for (const char stop : {'\n', '\r', kEndOfText}) {
    if (const void* found = std::memchr(from, stop, length)) {
      length = static_cast<size_t>(static_cast<const char*>(found) - from);
    }
  }
  return at + length == bytes.size() ? std::string_view::npos : at + length;
}

// Cuts a byte stream into lines as it comes, in pieces of any size.
class LineSplitter {
 public:
  explicit LineSplitter(const std::function<bool(std::string&&)>& onLine)
      : onLine_(onLine) {}

  // False once the text has ended (a ^Z) or onLine asked to stop.
  bool Feed(std::string_view bytes) {
    // Whole runs of characters at a time: a nodelist has tens of thousands
    // of lines.
    size_t at = 0;
    while (at < bytes.size() && !ended_) {
      if (afterCr_) {
        afterCr_ = false;
        if (bytes[at] == '\n') {
          ++at;
          continue;
        }
      }
      const size_t stop = NextStop(bytes, at);
      const size_t end = stop == std::string_view::npos ? bytes.size() : stop;
      if (end > at) {
        open_ = true;
        if (line_.size() < kMaxLineLength) {
          line_.append(bytes.substr(
              at, std::min(end - at, kMaxLineLength - line_.size())));
        }
      }
      if (stop == std::string_view::npos) break;
      at = stop + 1;
      if (bytes[stop] == kEndOfText) {
        Finish();
        ended_ = true;
        break;
      }
      afterCr_ = bytes[stop] == '\r';
      open_ = false;
      if (!onLine_(std::move(line_))) ended_ = true;
      line_.clear();
    }
    return !ended_;
  }
  // The characters behind the last line end are a line of their own.
  void Finish() {
    if (open_ && !ended_) onLine_(std::move(line_));
    open_ = false;
    line_.clear();
  }

 private:
  const std::function<bool(std::string&&)>& onLine_;
  std::string line_;
  bool open_ = false;  // characters stand behind the last line end
  bool afterCr_ = false;
  bool ended_ = false;
};

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  const std::function<bool(std::string &&)> keep = [&](std::string&& line) {
    lines.push_back(std::move(line));
    return true;
  };
  LineSplitter splitter(keep);
  splitter.Feed(text);
  splitter.Finish();
  return lines;
}

int ForEachTextLine(FileSystem& files, const std::string& path,
                    const std::function<bool(std::string&&)>& onLine) {
  std::unique_ptr<File> file;
  if (const int error = files.Open(path, FileOpen::kReadRegular, &file);
      error != 0) {
    return error;
  }
  LineSplitter splitter(onLine);
  const auto buffer = std::make_unique_for_overwrite<char[]>(kReadSize);
  for (;;) {
    size_t got = 0;
    if (const int error = file->Read(buffer.get(), kReadSize, &got);
        error != 0) {
      return error;
    }
    // Read gives less than asked for only at the end of the file.
    if (got > 0 && !splitter.Feed(std::string_view(buffer.get(), got))) {
      return 0;
    }
    if (got < kReadSize) {
      splitter.Finish();
      return 0;
    }
  }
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
    joined.text = std::make_unique<const std::string>(std::move(text_));
    joined.lines.reserve(spans_.size());
    for (const auto& [start, length] : spans_) {
      joined.lines.push_back(
          std::string_view(*joined.text).substr(start, length));
    }
    return joined;
  }

 private:
  std::string text_;
  std::vector<std::pair<size_t, size_t>> spans_;
};

}  // namespace

namespace {

// Where the first CR, LF or ^Z stands in `text` from `at` on; npos for
// none.  Searched a window at a time: a file with other line ends than LF
// would otherwise have memchr run to its end for every line.
size_t FindStop(std::string_view text, size_t at) {
  constexpr size_t kWindow = 4096;
  while (at < text.size()) {
    const size_t end = at + std::min(kWindow, text.size() - at);
    const size_t stop = NextStop(text.substr(0, end), at);
    if (stop != std::string_view::npos) return stop;
    at = end;
  }
  return std::string_view::npos;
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
  for (;;) {
    if (have == text->size()) text->resize(text->size() * 2);
    const size_t asked = text->size() - have;
    size_t got = 0;
    if (const int error = file->Read(text->data() + have, asked, &got);
        error != 0) {
      return error;
    }
    have += got;
    // Read gives less than asked for only at the end of the file.
    if (got < asked) break;
  }
  text->resize(have);
  return 0;
}

TextLines CutTextLines(std::string text) {
  TextLines lines;
  lines.text = std::make_unique<const std::string>(std::move(text));
  // The lines are cut as LineSplitter cuts them, but in place.
  const std::string_view all(*lines.text);
  std::vector<std::string_view>& found = lines.lines;
  const auto add = [&found, &all](size_t from, size_t to) {
    found.push_back(all.substr(from, std::min(to - from, kMaxLineLength)));
  };
  size_t at = 0;
  bool afterCr = false;
  while (at < all.size()) {
    if (afterCr) {
      afterCr = false;
      if (all[at] == '\n') {
        ++at;
        continue;
      }
    }
    const size_t stop = FindStop(all, at);
    if (stop == std::string_view::npos) {
      add(at, all.size());
      break;
    }
    if (all[stop] == kEndOfText) {
      if (stop > at) add(at, stop);
      break;
    }
    add(at, stop);
    afterCr = all[stop] == '\r';
    at = stop + 1;
  }
  return lines;
}

int ReadTextLines(FileSystem& files, const std::string& path,
                  TextLines* lines) {
  *lines = TextLines();
  std::string text;
  if (const int error = ReadWholeFile(files, path, &text); error != 0) {
    return error;
  }
  *lines = CutTextLines(std::move(text));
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
  buffer_.append(bytes);
  if (buffer_.size() >= kWriteBufferSize) Flush();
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
