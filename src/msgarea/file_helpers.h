// Name and existence helpers of the message area: whether a file can be
// opened, whether a directory exists, creating an empty file or a whole
// directory path, and claiming a temporary name for a message being
// written.

#ifndef TESSLINE_MSGAREA_FILE_HELPERS_H_
#define TESSLINE_MSGAREA_FILE_HELPERS_H_

#include <memory>
#include <string>

#include "context/flavour.h"
#include "platform/file_system.h"

namespace tess {

// The message area's file-exists test: true when the name can be opened
// for reading and closed again (no retry).
[[nodiscard]] bool FileOpens(FileSystem& files, const std::string& name);

// True when the directory exists; with or without a trailing "/".  An empty
// text stands for the current directory.
[[nodiscard]] bool DirectoryExists(FileSystem& files,
                                   const std::string& directory);

// Creates the file empty when no entry of that name exists; an existing
// file is left untouched.  An errno value, 0 when the file is there after.
[[nodiscard]] int CreateEmptyFile(FileSystem& files, const std::string& name);

// The highest number tried for a numbered temporary name.
inline constexpr int kMaxNumberedTempName = 999;

// Claims a new temporary name in `directory` ("" = the current directory,
// a missing "/" is added) by creating an empty file under it, and gives its
// full name in *name; the caller owns the file and removes it when done
// with it.  The name is TemporaryNamePrefix() (temporary_name.h) followed
// by, for kDos, six characters the system makes up (CreateUniqueFile), for
// kOs2, the first of the numbers 1 to kMaxNumberedTempName not yet taken.
// The name never ends in ".msg" in any letter case, so a scan for stored
// messages never counts a message still being written.  0, or the errno
// value of the failure (EEXIST when every number is taken); *name is then
// empty.  With `file` not null, the file may come back open in *file
// (kDos); otherwise the caller opens it by its name.
[[nodiscard]] int UniqueTempName(FileSystem& files,
                                 const std::string& directory, Flavour flavour,
                                 std::string* name,
                                 std::unique_ptr<File>* file = nullptr);

}  // namespace tess

#endif  // TESSLINE_MSGAREA_FILE_HELPERS_H_
