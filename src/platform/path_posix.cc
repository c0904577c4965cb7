// path.h for POSIX systems.

#include <errno.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "platform/path.h"

namespace tess {

char DirectorySeparator() { return '/'; }

bool IsDirectorySeparator(char c) { return c == '/'; }

bool IsAbsolutePath(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

bool NamesIgnoreCase() { return false; }

bool IsBareName(std::string_view name) {
  return name.find('/') == std::string_view::npos;
}

// Splits at the same slash as DirectoryPart, so the two results joined give the path back; "in/"
// has an empty base name, which DirectoryPrefix takes as already ending in a separator.
std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || IsAbsolutePath(path)) return path;
  std::string buffer(4096, '\0');
  // ERANGE means the directory's name did not fit, so the buffer doubles, 4096 to 8192 and on,
  // until it does.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return path;
    buffer.resize(buffer.size() * 2);
  }
  // Drops the zero padding behind the name; otherwise the path would be appended after it.
  buffer.resize(buffer.find('\0'));
  if (buffer.back() != '/') buffer += '/';
  return buffer + path;
}

}  // namespace tess
