// The floor of a run: the file operations of a run of tesslin without any
// of its logic, for the benchmark to set beside the run itself.  It reads a
// plan, one operation a line, that the benchmark script derives from a
// reference run, and carries it out in the current directory:
//
//   list <directory>        read the names in the directory (ends in "/")
//   read <path>             read the whole file
//   write <path> <size>     write <size> bytes under a temporary name in the
//                           file's directory and rename it into place
//   message <path> <size>   the same for a stored message: a temporary file
//                           written, closed and renamed without replacing
//   delete <path>           remove the file
//   log <path> <count>      append <count> lines, each with its own open
//                           and close
//
//   file_floor <plan>
//
// Exit code 0 when every operation succeeded, 1 otherwise.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/text_file.h"

namespace {

constexpr size_t kReadChunk = 65536;
// A log line is about this long.
constexpr size_t kLogLineLength = 60;
constexpr const char* kMessageTempPrefix = "tsl";

tess::FileSystem& Files() { return tess::FileSystem::Default(); }

bool ReadWhole(const std::string& path) {
  tess::RawFile file;
  if (file.Open(Files(), path, tess::RawFile::Access::kReadOnly) != 0)
    return false;
  std::vector<char> buffer(kReadChunk);
  size_t got = 0;
  do {
    if (file.Read(buffer.data(), buffer.size(), &got) != 0) return false;
  } while (got == buffer.size());
  return file.Close() == 0;
}

bool WriteReplacing(const std::string& path, size_t size) {
  tess::TextFileWriter file(Files());
  if (!file.Open(path, tess::TextFileWriter::Mode::kReplace)) return false;
  file.WriteRaw(std::string(size, 'x'));
  return file.Commit();
}

bool WriteMessage(const std::string& path, size_t size) {
  std::string temporary;
  if (Files().CreateUniqueFile(tess::DirectoryPart(path), kMessageTempPrefix,
                               &temporary, nullptr) != 0) {
    return false;
  }
  tess::RawFile file;
  const std::string bytes(size, 'x');
  const bool written =
      file.Open(Files(), temporary, tess::RawFile::Access::kReadWrite) == 0 &&
      file.Write(bytes.data(), bytes.size()) == 0 && file.Close() == 0;
  return written && Files().RenameNoReplace(temporary, path) == 0;
}

bool AppendLines(const std::string& path, int count) {
  const std::string line(kLogLineLength, 'x');
  for (int i = 0; i < count; ++i) {
    tess::TextFileWriter file(Files());
    if (!file.Open(path, tess::TextFileWriter::Mode::kAppend)) return false;
    file.WriteLine(line);
    if (!file.Commit()) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: file_floor <plan>\n");
    return 2;
  }
  std::ifstream plan(argv[1]);
  if (!plan) {
    std::fprintf(stderr, "file_floor: cannot read %s\n", argv[1]);
    return 2;
  }
  int failures = 0;
  std::string line;
  while (std::getline(plan, line)) {
    std::istringstream fields(line);
    std::string operation;
    std::string path;
    long long number = 0;
    fields >> operation >> path >> number;
    bool ok = true;
    if (operation == "list") {
      static_cast<void>(Files().FindMatching(path + "*"));
    } else if (operation == "read") {
      ok = ReadWhole(path);
    } else if (operation == "write") {
      ok = WriteReplacing(path, static_cast<size_t>(number));
    } else if (operation == "message") {
      ok = WriteMessage(path, static_cast<size_t>(number));
    } else if (operation == "delete") {
      ok = Files().RemoveFile(path) == 0;
    } else if (operation == "log") {
      ok = AppendLines(path, static_cast<int>(number));
    } else if (!operation.empty()) {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "file_floor: failed: %s\n", line.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
