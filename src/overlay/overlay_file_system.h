// A FileSystem that reads through to another one and keeps every change in
// memory: what a test run (-T) works on.  Files written, created, renamed
// and deleted through it stay in the overlay, and every later look, listing
// and read through it answers as if the changes had reached the disk; the
// file system below is only ever read.
//
// Contract:
//  - Nothing is written, renamed, deleted, created or flushed below; a file
//    below is only opened for reading.  A failure of a read below is the
//    overlay's failure, as it would be the disk's.
//  - A file below that is opened for reading and writing is read into
//    memory once; one only appended to (the log) or renamed is not read
//    until it is opened otherwise.
//  - Paths are told apart as the machine tells them apart: a relative path
//    and the absolute path of the same entry are one entry; letter case
//    counts where the machine's names do (POSIX), not where they do not
//    (Windows).  Lookups tolerate letter case in the last component as
//    FileSystem says.
//  - Directories are created, never removed or renamed; renaming one is
//    refused (EPERM).
//  - The current directory stays the same while the overlay is in use.
//  - Files it made are dated by the clock it is given, at each write.

#ifndef TESSLINE_OVERLAY_OVERLAY_FILE_SYSTEM_H_
#define TESSLINE_OVERLAY_OVERLAY_FILE_SYSTEM_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/file_system.h"

namespace tess {

// One difference between the overlay and the file system below, as it
// stands at the end.
struct OverlayChange {
  enum class Kind { kWrite, kDelete, kMakeDirectory };
  Kind kind = Kind::kWrite;
  // Absolute, with the machine's separators, in the letter case the run
  // first gave it.
  std::string path;
  int64_t size = 0;           // kWrite: the new size
  int64_t replacedSize = -1;  // kWrite over a file below: its size; else -1
};

class OverlayFileSystem : public FileSystem {
 public:
  OverlayFileSystem(FileSystem& base, std::function<LocalTime()> clock);
  ~OverlayFileSystem() override;

  // Every difference from the file system below, sorted by path in byte
  // order.  A file written and then deleted or renamed away is none; a
  // rename is a delete of the old name and a write of the new one.
  std::vector<OverlayChange> Changes();

  EntryKind EntryKindOf(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool SameFile(const std::string& a, const std::string& b) override;
  std::string ResolveCase(const std::string& path) override;
  std::vector<std::string> FindMatching(const std::string& pattern) override;
  std::vector<std::string> FindMatchingNonDirectories(
      const std::string& pattern) override;
  bool ModifiedTime(const std::string& path, LocalTime* time) override;
  int Open(const std::string& path, FileOpen how,
           std::unique_ptr<File>* file) override;
  int MakeDirectory(const std::string& path) override;
  int RemoveFile(const std::string& path) override;
  int RenameFile(const std::string& from, const std::string& to) override;
  int RenameNoReplace(const std::string& from, const std::string& to) override;
  int MakeWritable(const std::string& path) override;
  int Flush(const std::string& path) override;
  int CreateExclusive(const std::string& path) override;
  int CreateUniqueFile(const std::string& directory, const std::string& prefix,
                       std::string* name, std::unique_ptr<File>* file) override;

  struct Entry;

 private:
  // The entry kept for `path`; null when the overlay keeps none.
  Entry* Find(const std::string& path);
  // A new or emptied entry for `path`.
  Entry& Put(const std::string& path);
  void Erase(const std::string& path);
  // The entry's kind as the run sees it, the overlay first.
  EntryKind KindOf(const std::string& path, Entry** entry);
  // 0 when the directory that is to hold `path` exists.
  int ParentExists(const std::string& path);
  // Reads a file below into the entry's own bytes.
  int Materialize(Entry& entry);
  int Rename(const std::string& from, const std::string& to, bool replace);
  std::vector<std::string> Merge(const std::string& pattern,
                                 std::vector<std::string> baseNames,
                                 bool directories);

  FileSystem& base_;
  std::function<LocalTime()> clock_;
  // Relative paths are taken from here: the run does not change directory.
  std::string cwd_;
  // By directory key, then by name key (see the .cc for the keys).
  std::map<std::string, std::map<std::string, std::unique_ptr<Entry>>> entries_;
};

}  // namespace tess

#endif  // TESSLINE_OVERLAY_OVERLAY_FILE_SYSTEM_H_
