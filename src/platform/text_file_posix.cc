// text_file.h on C stdio.

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/text_file.h"

namespace tess {
namespace {

constexpr char kEndOfText = 0x1A;  // ^Z
constexpr char kLineEnd[] = "\r\n";
// Temporary files of a replaced text file start with this, in the target's
// directory, so that the rename that puts them in place stays on one file
// system.
constexpr char kTemporaryPrefix[] = ".tesslin-";

// errno of a failed stdio call, which need not set one.
int LastError() { return errno != 0 ? errno : EIO; }

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view text) {
  text = text.substr(0, text.find(kEndOfText));
  std::vector<std::string> lines;
  // Whole lines at a time: a nodelist has tens of thousands of them.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    lines.emplace_back(
        text.substr(start, std::min(end - start, kMaxLineLength)));
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() &&
        text[start] == '\n') {
      ++start;
    }
  }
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
    temporaryPath_ =
        CreateUniqueFile(DirectoryPart(path), kTemporaryPrefix, &failure);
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
