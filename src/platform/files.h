// Path and file helpers on top of the platform's file system: directory
// names that end in a separator, making a directory with every missing
// level, existence tests that tolerate letter case, deleting files the way
// the program always has.

#ifndef TESSLINE_PLATFORM_FILES_H_
#define TESSLINE_PLATFORM_FILES_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tess {

// The machine's directory separator appended unless the text already ends
// with a separator; "" gives the separator alone.
std::string WithTrailingSeparator(std::string_view text);

// A directory as the settings and the message area keep it: "" (the
// current directory) stays "", any other ends in a separator
// (WithTrailingSeparator; a bare drive "C:" becomes its root "C:\").  Unlike
// DirectoryPrefix (path.h), which puts a directory in front of a name as
// the system reads it.
std::string DirectoryValue(std::string_view directory);

// Makes every level of the directory `path` that is not a directory yet,
// from the outermost: each part of `path` in front of a separator, and
// `path` itself when it does not end in one.  A level that cannot be made
// does not stop the deeper ones: a drive ("C:") or the server of a share
// cannot be made, yet what lies below them can.  An existing entry that
// is not a directory counts as there (EEXIST, as made meanwhile by
// another).  0 when every level that was not there got made, else the
// error of the first that could not be; with `made` not null, *made gets
// the number of levels made.
[[nodiscard]] int MakeDirectories(FileSystem& files, const std::string& path,
                                  size_t* made = nullptr);

// True when a directory entry of that name exists, of any kind; the last
// component may differ in letter case, and may hold the wildcards "*" and
// "?".
bool EntryExists(FileSystem& files, const std::string& path);

// Deletes a file: it is first opened for reading only, and when that fails
// its error is the result and nothing else happens; otherwise its
// read-only state is cleared and it is removed.  0 on success.  The last
// component may differ in letter case.  A symbolic link, a pipe or a
// device entry is removed itself, without being opened or changed (what a
// link points to is never touched); a directory is never deleted (the
// error that opening it for writing gives, else EISDIR).
[[nodiscard]] int DeleteFile(FileSystem& files, const std::string& path);

}  // namespace tess

#endif  // TESSLINE_PLATFORM_FILES_H_
