// The one seam between the program and the files and directories of the
// machine.  Every file the program reads, writes, renames or deletes is
// reached through a FileSystem, and the program gets its FileSystem from the
// Env (env.h); tests put a fake in its place that fails a chosen operation
// (faulty_file_system.h).
//
// Errors are errno values (0 = success); ErrorText turns one into words, and
// nothing else in the program looks at errno.  Results that report a change
// to the disk are [[nodiscard]]: a failure is handled or deliberately let go
// where it happens.
//
// Letter case: names are created exactly as given.  Looking an existing
// entry up (ResolveCase, FindMatching) tolerates a different letter case in
// the last component, because bosses' mailers and keepers' habits differ.

#ifndef TESSLINE_PLATFORM_FILE_SYSTEM_H_
#define TESSLINE_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"

namespace tess {

// The error of a file that is read or deleted as a regular file but is
// something else (a pipe, a device, a socket).
inline constexpr int kErrorNotRegularFile = -2;
// The error of a locked file whose name was removed or given to another
// file while the lock was awaited (locked_file.h).
inline constexpr int kErrorFileReplaced = -3;

// The error text of an errno value, e.g. "No such file or directory", or
// of one of the two errors above.
std::string ErrorText(int error);

// True for the errors that can go away when the same call is repeated at
// once (interrupted call, resource busy or temporarily unavailable).
bool IsTransientError(int error);

// The kind of a directory entry itself; a symbolic link is not followed.
enum class EntryKind { kMissing, kFile, kDirectory, kLink, kOther };

// How a file is opened.
enum class FileOpen {
  kReadOnly,     // an existing file, for reading
  kReadWrite,    // an existing file, for reading and writing
  kCreate,       // created, or an existing one emptied; reading and writing
  kAppend,       // created when missing; every write goes to the end
  kReadRegular,  // kReadOnly for a regular file only: a pipe, a device or a
                 // socket gives kErrorNotRegularFile without being waited
                 // on, a directory EISDIR
};

// An open file.  Every operation gives an errno value; 0 is success.  The
// file is closed when the object goes, ignoring errors: a writer that needs
// to know calls Close.
class File {
 public:
  virtual ~File() = default;

  [[nodiscard]] virtual int Seek(int64_t offset) = 0;
  // Reads up to `count` bytes at the current offset; *done gets the number
  // read (less than count only at the end of the file).
  [[nodiscard]] virtual int Read(void* destination, size_t count,
                                 size_t* done) = 0;
  // Writes all `count` bytes at the current offset.
  [[nodiscard]] virtual int Write(const void* source, size_t count) = 0;
  // The size of the file; -1 on failure.
  virtual int64_t Size() = 0;
  // Closes; a second Close succeeds and does nothing.
  [[nodiscard]] virtual int Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The machine's own file system.
  static FileSystem& Default();

  // --- Looking ---

  virtual EntryKind EntryKindOf(const std::string& path) = 0;
  // True when a directory entry of exactly this name exists, of any kind.
  bool PathExists(const std::string& path) {
    return EntryKindOf(path) != EntryKind::kMissing;
  }
  // True when the path names a directory (following symbolic links).
  virtual bool IsDirectory(const std::string& path) = 0;
  // True when both paths name the same existing directory (or file),
  // however they are written.
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;

  // The path of an existing entry for `path`: `path` itself when an entry
  // of exactly that name exists; otherwise the entry of the same directory
  // whose name equals the last component ignoring letter case (the first in
  // byte order when there are several); empty when there is none.
  virtual std::string ResolveCase(const std::string& path) = 0;

  // Every entry of the directory part of `pattern` whose name matches the
  // last component of `pattern`, ignoring letter case; "*" matches any run
  // of characters and "?" any one character.  Full paths (directory part +
  // name), sorted in byte order of the names; "." and ".." are never
  // returned.  An empty directory part means the current directory (names
  // come back bare).
  virtual std::vector<std::string> FindMatching(const std::string& pattern) = 0;

  // The names (bare, without the directory part) of the entries of the
  // directory part of `pattern` that match its last component as
  // FindMatching matches them and are not directories (a symbolic link
  // counts as what it points to), in the order the directory gives them.
  // Made for scanning large directories: one read of the directory, no
  // lookup per entry where the file system tells the kind of each entry.
  virtual std::vector<std::string> FindMatchingNonDirectories(
      const std::string& pattern) = 0;

  // The local date and time of the file's last modification (to the
  // second); false when the file cannot be found.
  [[nodiscard]] virtual bool ModifiedTime(const std::string& path,
                                          LocalTime* time) = 0;

  // --- Opening ---

  // Opens `path` as `how` says; *file is set on success.
  [[nodiscard]] virtual int Open(const std::string& path, FileOpen how,
                                 std::unique_ptr<File>* file) = 0;

  // --- Changing ---

  // Creates one directory level (mode 0777 less the umask).
  [[nodiscard]] virtual int MakeDirectory(const std::string& path) = 0;
  // Removes a file (not a directory).
  [[nodiscard]] virtual int RemoveFile(const std::string& path) = 0;
  // Renames `from` to `to`, replacing an existing file `to` in one step.
  [[nodiscard]] virtual int RenameFile(const std::string& from,
                                       const std::string& to) = 0;
  // Renames `from` to `to` only when no entry named `to` exists, in one
  // step where the file system allows it; EEXIST when one does.  An existing
  // `to` is never replaced.
  [[nodiscard]] virtual int RenameNoReplace(const std::string& from,
                                            const std::string& to) = 0;
  // Gives the owner write permission on the file (the "read-only attribute
  // cleared" of a file that is to be deleted or overwritten).  A symbolic
  // link is left as it is: what it points to is never changed.
  [[nodiscard]] virtual int MakeWritable(const std::string& path) = 0;
  // Writes everything the file system holding `path` keeps in memory to the
  // disk (file data and directory entries alike).
  [[nodiscard]] virtual int Flush(const std::string& path) = 0;
  // Creates an empty file only when no entry of that name exists, in one
  // step.  EEXIST when one does.
  [[nodiscard]] virtual int CreateExclusive(const std::string& path) = 0;
  // Creates a new empty file with a unique name in `directory` ("" means the
  // current directory), readable and writable as any file made here, and
  // gives its full name in *name; the file is left in place, the caller owns
  // it.  With `file` not null the file stays open in *file for reading and
  // writing.  The name begins with `prefix` and never ends in ".msg" in any
  // letter case.
  [[nodiscard]] virtual int CreateUniqueFile(const std::string& directory,
                                             const std::string& prefix,
                                             std::string* name,
                                             std::unique_ptr<File>* file) = 0;
};

// A file opened through a FileSystem for random access; closed files are
// the empty state.
class RawFile {
 public:
  enum class Access { kReadOnly, kReadWrite };

  RawFile() = default;
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;

  // Opens an existing file.
  [[nodiscard]] int Open(FileSystem& files, const std::string& path,
                         Access access);
  // Creates the file, or empties an existing one, for reading and writing.
  [[nodiscard]] int Create(FileSystem& files, const std::string& path);
  // Takes over a file just opened by the FileSystem, still at offset 0 (a
  // file already open is closed first, ignoring errors).
  void Adopt(std::unique_ptr<File> file);
  // Closes; a file that is not open closes successfully.
  [[nodiscard]] int Close();
  bool is_open() const { return file_ != nullptr; }

  // A seek to the offset the file stands at already makes no call.
  [[nodiscard]] int Seek(int64_t offset);
  [[nodiscard]] int Read(void* destination, size_t count, size_t* done);
  [[nodiscard]] int Write(const void* source, size_t count);
  // The size of the open file; -1 on failure.
  int64_t Size() const;

 private:
  static constexpr int64_t kUnknownOffset = -1;

  std::unique_ptr<File> file_;
  // Where the file stands, as far as the calls made through this holder
  // tell; unknown after a failed call.
  int64_t offset_ = kUnknownOffset;
};

}  // namespace tess

#endif  // TESSLINE_PLATFORM_FILE_SYSTEM_H_
