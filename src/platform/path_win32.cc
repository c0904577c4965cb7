// path.h for Windows.

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/path.h"

namespace tess {
namespace {

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0]);
}

// Where the last component begins: behind the last separator, or behind a
// drive such as "C:".
size_t LastComponentStart(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return separator + 1;
  return HasDrive(path) ? 2 : 0;
}

}  // namespace

char DirectorySeparator() { return '\\'; }

bool IsDirectorySeparator(char c) { return c == '\\' || c == '/'; }

bool IsAbsolutePath(std::string_view path) {
  if (path.empty()) return false;
  if (IsDirectorySeparator(path.front())) return true;
  return HasDrive(path) && path.size() >= 3 && IsDirectorySeparator(path[2]);
}

bool NamesIgnoreCase() { return true; }

bool IsBareName(std::string_view name) {
  return name.find_first_of("\\/") == std::string_view::npos && !HasDrive(name);
}

std::string BaseName(const std::string& path) {
  return path.substr(LastComponentStart(path));
}

std::string DirectoryPart(const std::string& path) {
  return path.substr(0, LastComponentStart(path));
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || IsAbsolutePath(path)) return path;
  // A path on another drive ("D:x") is left to the system, which knows
  // that drive's current directory.
  if (HasDrive(path)) {
    char full[MAX_PATH * 4];
    const DWORD length =
        GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) return path;
    return std::string(full, length);
  }
  const DWORD size = GetCurrentDirectoryA(0, nullptr);
  if (size == 0) return path;
  std::string buffer(size, '\0');
  const DWORD length = GetCurrentDirectoryA(size, buffer.data());
  if (length == 0 || length >= size) return path;
  buffer.resize(length);
  if (!IsDirectorySeparator(buffer.back())) buffer += '\\';
  return buffer + path;
}

}  // namespace tess
