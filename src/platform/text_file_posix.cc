// text_file.h on POSIX files (reading) and C stdio (writing).

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/temporary_name.h"
#include "platform/text_file.h"

namespace tess {
namespace {

constexpr char kEndOfText = 0x1A;  // ^Z
constexpr char kLineEnd[] = "\r\n";

// errno of a failed stdio call, which need not set one.
int LastError() { return errno != 0 ? errno : EIO; }

// Cuts a byte stream into lines as it comes, in pieces of any size.
class LineSplitter {
  static constexpr std::string_view kStopCharacters{"\r\n\x1a", 3};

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
      const size_t stop = bytes.find_first_of(kStopCharacters, at);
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

// Opens a regular file for reading; a pipe or a device is never opened
// for real, so that nothing waits on it or reads it without end.
int OpenRegularFile(const std::string& path, int* fd) {
  *fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (*fd < 0) return errno;
  struct stat info {};
  int error = 0;
  if (fstat(*fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : kErrorNotRegularFile;
  } else if (fcntl(*fd, F_SETFL, fcntl(*fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
  }
  if (error != 0) {
    close(*fd);
    *fd = -1;
  }
  return error;
}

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

int ForEachTextLine(const std::string& path,
                    const std::function<bool(std::string&&)>& onLine) {
  int fd = -1;
  if (const int error = OpenRegularFile(path, &fd); error != 0) return error;
  LineSplitter splitter(onLine);
  char buffer[65536];
  int error = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (got == 0) {
      splitter.Finish();
      break;
    }
    if (!splitter.Feed(std::string_view(buffer, static_cast<size_t>(got)))) {
      break;
    }
  }
  close(fd);
  return error;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>* lines,
                   int* error) {
  lines->clear();
  const int failure = ForEachTextLine(path, [lines](std::string&& line) {
    lines->push_back(std::move(line));
    return true;
  });
  if (failure != 0) lines->clear();
  if (error != nullptr) *error = failure;
  return failure == 0;
}

bool ReadFirstTextLine(const std::string& path, std::string* line) {
  line->clear();
  return ForEachTextLine(path, [line](std::string&& first) {
           *line = std::move(first);
           return false;
         }) == 0;
}

TextFileWriter::~TextFileWriter() { Abandon(); }

bool TextFileWriter::Open(const std::string& path, Mode mode) {
  Abandon();
  path_ = path;
  mode_ = mode;
  error_ = 0;
  std::string target = path;
  if (mode == Mode::kReplace) {
    int failure = 0;
    // In the target's directory, so that the rename that puts the file in
    // place stays on one file system.
    temporaryPath_ =
        CreateUniqueFile(DirectoryPart(path), TemporaryNamePrefix(), &failure);
    if (temporaryPath_.empty()) {
      error_ = failure != 0 ? failure : EIO;
      return false;
    }
    target = temporaryPath_;
  }
  errno = 0;
  // "e": the file is not handed on to programs started while it is open.
  file_ = std::fopen(target.c_str(), mode == Mode::kAppend ? "abe" : "wbe");
  if (file_ == nullptr) {
    error_ = LastError();
    if (!temporaryPath_.empty()) {
      RemoveFile(temporaryPath_);
      temporaryPath_.clear();
    }
    return false;
  }
  return true;
}

bool TextFileWriter::WriteRaw(std::string_view bytes) {
  if (error_ != 0) return false;
  if (file_ == nullptr) {
    error_ = EBADF;
    return false;
  }
  errno = 0;
  if (!bytes.empty() &&
      std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    error_ = LastError();
    return false;
  }
  return true;
}

bool TextFileWriter::WriteLine(std::string_view text) {
  return WriteRaw(text) && WriteRaw(kLineEnd);
}

bool TextFileWriter::Commit() {
  if (file_ == nullptr) {
    if (error_ == 0) error_ = EBADF;
    Abandon();
    return false;
  }
  errno = 0;
  if (std::fflush(file_) != 0 && error_ == 0) error_ = LastError();
  if (std::ferror(file_) && error_ == 0) error_ = EIO;
  errno = 0;
  if (std::fclose(file_) != 0 && error_ == 0) error_ = LastError();
  file_ = nullptr;
  if (mode_ == Mode::kReplace) {
    if (error_ == 0) error_ = RenameFile(temporaryPath_, path_);
    if (error_ != 0) RemoveFile(temporaryPath_);
    temporaryPath_.clear();
  }
  return error_ == 0;
}

void TextFileWriter::Abandon() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporaryPath_.empty()) {
    RemoveFile(temporaryPath_);
    temporaryPath_.clear();
  }
}

}  // namespace tess
