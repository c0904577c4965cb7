// Short names for the tests that set up and check scratch directories on
// the machine's own file system (FileSystem::Default()); the program
// itself always goes through the FileSystem of its Env.

#ifndef TESSLINE_TESTING_TEST_FILES_H_
#define TESSLINE_TESTING_TEST_FILES_H_

#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/file_time.h"
#include "platform/text_file.h"

namespace tess {

// The helpers below fetch this reference anew in each call and keep no state of their own.
inline FileSystem& RealFiles() { return FileSystem::Default(); }

inline bool PathExists(const std::string& path) {
  return RealFiles().PathExists(path);
}
// Shares its name with a FileSystem member. Inside a class derived from FileSystem an unqualified
// call finds the member, not this function.
inline bool IsDirectory(const std::string& path) {
  return RealFiles().IsDirectory(path);
}
inline EntryKind EntryKindOf(const std::string& path) {
  return RealFiles().EntryKindOf(path);
}
inline std::string ResolveCase(const std::string& path) {
  return RealFiles().ResolveCase(path);
}
inline std::vector<std::string> FindMatching(const std::string& pattern) {
  return RealFiles().FindMatching(pattern);
}
inline int MakeDirectory(const std::string& path) {
  return RealFiles().MakeDirectory(path);
}
// Goes past any FaultyFileSystem the test has set up, so clearing files away this way uses up no
// operation number and cannot meet an injected error.
inline int RemoveFile(const std::string& path) {
  return RealFiles().RemoveFile(path);
}
inline int CreateExclusive(const std::string& path) {
  return RealFiles().CreateExclusive(path);
}
inline int MakeWritable(const std::string& path) {
  return RealFiles().MakeWritable(path);
}
inline bool SameFile(const std::string& a, const std::string& b) {
  return RealFiles().SameFile(a, b);
}
inline std::vector<std::string> FindMatchingNonDirectories(
    const std::string& pattern) {
  return RealFiles().FindMatchingNonDirectories(pattern);
}
inline bool ModifiedTime(const std::string& path, LocalTime* time) {
  return RealFiles().ModifiedTime(path, time);
}
inline int RenameFile(const std::string& from, const std::string& to) {
  return RealFiles().RenameFile(from, to);
}
inline int RenameNoReplace(const std::string& from, const std::string& to) {
  return RealFiles().RenameNoReplace(from, to);
}
inline int FlushFileSystem(const std::string& path) {
  return RealFiles().Flush(path);
}
// The unique name, or empty with *error set.
inline std::string CreateUniqueFile(const std::string& directory,
                                    const std::string& prefix, int* error) {
  // The null last argument of the call below asks for the name alone, with no open file handed
  // back. The error pointer must not be null, as it is written on success too.
  std::string name;
  *error = RealFiles().CreateUniqueFile(directory, prefix, &name, nullptr);
  return name;
}
inline int ForEachTextLine(const std::string& path,
                           const std::function<bool(std::string&&)>& onLine) {
  // The extra first argument selects the overload that takes a FileSystem, so this does not call
  // itself.
  return ForEachTextLine(RealFiles(), path, onLine);
}
inline bool ReadTextLines(const std::string& path,
                          std::vector<std::string>* lines) {
  // Turns an error code into a yes or no: 0 becomes true and any other code false. A test that
  // must know which error occurred needs the three-argument form.
  return ReadTextLines(RealFiles(), path, lines) == 0;
}
// True means success here, while ForEachTextLine above returns the error code itself, where
// success is 0 and converts to false. The two results cannot be tested the same way.
inline bool ReadFirstTextLine(const std::string& path, std::string* line) {
  return ReadFirstTextLine(RealFiles(), path, line) == 0;
}

}  // namespace tess

#endif  // TESSLINE_TESTING_TEST_FILES_H_
