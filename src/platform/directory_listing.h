// The entries of one directory, read once and then looked up as
// FileSystem::ResolveCase looks: the name itself when there is an entry of
// exactly that name, else the first in byte order of the names that differ
// from it in letter case only.  Made for the runs that look up a name per
// source in a directory of thousands: one read answers them all, where a
// ResolveCase per missing name would read the whole directory each time.
//
// The directory is read at the first lookup, so a listing nobody asks
// costs nothing.  What the run itself adds to or removes from the
// directory afterwards it reports (Added, Removed); changes made by others
// after the read go unseen.

#ifndef TESSLINE_PLATFORM_DIRECTORY_LISTING_H_
#define TESSLINE_PLATFORM_DIRECTORY_LISTING_H_

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/file_system.h"

namespace tess {

class DirectoryListing {
 public:
  // Which entries the listing holds: every kind, as ResolveCase finds
  // them, or only those that are not directories (a symbolic link counts
  // as what it points to).
  enum class Entries { kAll, kNonDirectories };

  // `directory` ends in a separator, or is empty for the current
  // directory (names then come back bare).
  DirectoryListing(FileSystem& files, std::string directory,
                   Entries entries = Entries::kAll)
      : files_(files), directory_(std::move(directory)), entries_(entries) {}

  // directory + the entry found for the bare `name`; empty when there is
  // none.
  std::string Find(std::string_view name);
  // An entry of that bare name has been made, or removed, by the caller.
  void Added(const std::string& name);
  void Removed(const std::string& name);

 private:
  void Read();

  FileSystem& files_;
  const std::string directory_;
  const Entries entries_;
  bool read_ = false;
  // Case-folded name -> the names on the disk, in byte order.
  std::unordered_map<std::string, std::set<std::string>> names_;
};

}  // namespace tess

#endif  // TESSLINE_PLATFORM_DIRECTORY_LISTING_H_
