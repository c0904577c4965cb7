// The path rules of the machine: which characters separate the directories
// of a path, what makes a path absolute, where its last component begins,
// whether names differ in letter case, how long one name may be.
//
//   POSIX:    "/" separates; a path is absolute when it begins with "/".
//   Windows:  "\" and "/" both separate, "\" is written; "X:\", "X:/" and
//             a leading separator ("\\server\share\" among them) make a
//             path absolute, and "X:" alone ends a directory part.

#ifndef TESSLINE_PLATFORM_PATH_H_
#define TESSLINE_PLATFORM_PATH_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tess {

// The longest name of one directory entry that the file systems we run on
// take (bytes on POSIX systems, UTF-16 units on Windows).
inline constexpr size_t kMaxEntryNameLength = 255;

// The separator written between directories.
char DirectorySeparator();
// True for every character that separates directories in a path.
bool IsDirectorySeparator(char c);
// True when the path names its place without the current directory.
bool IsAbsolutePath(std::string_view path);
// True where the file system takes names that differ only in letter case
// for one name (Windows).
bool NamesIgnoreCase();
// True when the name has no directory part at all: no separator and, on
// Windows, no drive.
bool IsBareName(std::string_view name);

// The last component of a path, and everything in front of it (with its
// trailing separator; empty when the path has no directory part).
std::string BaseName(const std::string& path);
std::string DirectoryPart(const std::string& path);
// A directory as it goes in front of a name: "" (the current directory)
// stays "", and so does a directory that already ends its directory part
// (a trailing separator, or on Windows a bare drive such as "C:", which
// names the current directory of that drive); any other gets the
// separator appended.
std::string DirectoryPrefix(std::string_view directory);
// `path` when it is absolute (or empty); otherwise the current directory,
// a separator unless it ends in one (the root), and `path`.  Nothing is looked
// up beyond the current directory; "." and ".." stay as they are.  `path`
// unchanged when the current directory cannot be read.
std::string AbsolutePath(const std::string& path);

}  // namespace tess

#endif  // TESSLINE_PLATFORM_PATH_H_
