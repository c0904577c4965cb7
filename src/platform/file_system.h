// Files and directories of the POSIX file system, as the rest of the program
// needs them.  Errors are errno values (0 = success); ErrorText turns one
// into words, and nothing else in the program looks at errno.
//
// Letter case: names are created exactly as given.  Looking an existing
// entry up (ResolveCase, FindMatching) tolerates a different letter case in
// the last component, because bosses' mailers and keepers' habits differ.

#ifndef TESSLINE_PLATFORM_FILE_SYSTEM_H_
#define TESSLINE_PLATFORM_FILE_SYSTEM_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"

namespace tess {

// The error of a file that is read or deleted as a regular file but is
// something else (a pipe, a device, a socket).
inline constexpr int kErrorNotRegularFile = -2;

// The error text of an errno value, e.g. "No such file or directory", or
// of kErrorNotRegularFile.
std::string ErrorText(int error);

// True for the errors that can go away when the same call is repeated at
// once (interrupted call, resource busy or temporarily unavailable).
bool IsTransientError(int error);

// True when a directory entry of exactly this name exists, of any kind.
bool PathExists(const std::string& path);
// True when the path names a directory (following symbolic links).
bool IsDirectory(const std::string& path);

// The kind of the directory entry itself; a symbolic link is not followed.
enum class EntryKind { kMissing, kFile, kDirectory, kLink, kOther };
EntryKind EntryKindOf(const std::string& path);

// True when both paths name the same existing directory (or file),
// however they are written.
bool SameFile(const std::string& a, const std::string& b);

// The path of an existing entry for `path`: `path` itself when an entry of
// exactly that name exists; otherwise the entry of the same directory whose
// name equals the last component ignoring letter case (the first in byte
// order when there are several); empty when there is none.
std::string ResolveCase(const std::string& path);

// Every entry of the directory part of `pattern` whose name matches the last
// component of `pattern`, ignoring letter case; "*" matches any run of
// characters and "?" any one character.  Full paths (directory part + name),
// sorted in byte order of the names; "." and ".." are never returned.  An
// empty directory part means the current directory (names come back bare).
std::vector<std::string> FindMatching(const std::string& pattern);

// The names (bare, without the directory part) of the entries of the
// directory part of `pattern` that match its last component as FindMatching
// matches them and are not directories (a symbolic link counts as what it
// points to), in the order the directory gives them.  Made for scanning
// large directories: one read of the directory, no lookup per entry where
// the file system tells the kind of each entry.
std::vector<std::string> FindMatchingNonDirectories(const std::string& pattern);

// The last component of a path, and everything in front of it (with its
// trailing "/"; empty when the path has no "/").
std::string BaseName(const std::string& path);
std::string DirectoryPart(const std::string& path);
// `path` when it begins with "/" (or is empty); otherwise the current
// directory + "/" + `path`.  Nothing is looked up beyond the current
// directory; "." and ".." stay as they are.  `path` unchanged when the
// current directory cannot be read.
std::string AbsolutePath(const std::string& path);

// Creates one directory level (mode 0777 less the umask).
int MakeDirectory(const std::string& path);
// Removes a file (not a directory).
int RemoveFile(const std::string& path);
// Renames `from` to `to`, replacing an existing file `to` in one step.
int RenameFile(const std::string& from, const std::string& to);
// Renames `from` to `to` only when no entry named `to` exists, in one step
// where the file system allows it; EEXIST when one does.  An existing `to`
// is never replaced.
int RenameNoReplace(const std::string& from, const std::string& to);
// Gives the owner write permission on the file (the "read-only attribute
// cleared" of a file that is to be deleted or overwritten).  A symbolic
// link is left as it is: what it points to is never changed.
int MakeWritable(const std::string& path);
// The local date and time of the file's last modification (to the
// second); false when the file cannot be found.
bool ModifiedTime(const std::string& path, LocalTime* time);
// Sets the file's last modification to the given local date and time.
int SetModifiedTime(const std::string& path, const LocalTime& time);

// Writes everything the file system holding `path` keeps in memory to the
// disk (file data and directory entries alike).  An errno value.
int FlushFileSystem(const std::string& path);

// Creates an empty file only when no entry of that name exists, in one step
// (O_CREAT | O_EXCL).  EEXIST when one does.
int CreateExclusive(const std::string& path);

// Creates a new empty file with a unique name in `directory` ("" means the
// current directory) and gives its full name; the file is left in place, the
// caller owns it.  The name begins with `prefix` and never ends in ".msg" in
// any letter case.  Empty on failure, with *error set.
std::string CreateUniqueFile(const std::string& directory,
                             const std::string& prefix, int* error);

// A byte file opened for random access.  Every operation gives an errno
// value; 0 is success.
class RawFile {
 public:
  enum class Access { kReadOnly, kReadWrite };

  RawFile() = default;
  ~RawFile();
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;

  // Opens an existing file.
  int Open(const std::string& path, Access access);
  // Creates the file, or empties an existing one, for reading and writing.
  int Create(const std::string& path);
  // Closes; a file that is not open closes successfully.
  int Close();
  bool is_open() const { return fd_ >= 0; }

  int Seek(int64_t offset);
  // Reads up to `count` bytes at the current offset; *done gets the number
  // read (less than count only at the end of the file).
  int Read(void* destination, size_t count, size_t* done);
  // Writes all `count` bytes at the current offset.
  int Write(const void* source, size_t count);
  // The size of the open file; -1 on failure.
  int64_t Size() const;

 private:
  int fd_ = -1;
};

}  // namespace tess

#endif  // TESSLINE_PLATFORM_FILE_SYSTEM_H_
