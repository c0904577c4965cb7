// text_file.h on C stdio.

#include <errno.h>
#include <unistd.h>

#include <cstdio>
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

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // characters stand behind the last line end
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == kEndOfText) break;
    if (c == '\n' || c == '\r') {
      lines.push_back(std::move(line));
      line.clear();
      open = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    open = true;
    if (line.size() < kMaxLineLength) line += c;
  }
  if (open) lines.push_back(std::move(line));
  return lines;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>* lines,
                   int* error) {
  lines->clear();
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (file == nullptr) {
    if (error != nullptr) *error = LastError();
    return false;
  }
  std::string text;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, got);
  }
  int failure = std::ferror(file) ? LastError() : 0;
  std::fclose(file);
  if (failure != 0) {
    if (error != nullptr) *error = failure;
    return false;
  }
  *lines = SplitTextLines(text);
  if (error != nullptr) *error = 0;
  return true;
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
