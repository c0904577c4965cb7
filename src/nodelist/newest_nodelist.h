// The newest nodelist of a run (nodelist_file.h chooses the file), read
// once when it is first wanted and then shared: the update checks and the
// compile look bosses up in the same index.

#ifndef TESSLINE_NODELIST_NEWEST_NODELIST_H_
#define TESSLINE_NODELIST_NEWEST_NODELIST_H_

#include <optional>
#include <string>

#include "nodelist/nodelist_index.h"
#include "platform/file_system.h"

namespace tess {

class NewestNodelist {
 public:
  // `nodelistName`: the NODELIST setting (path and base name).
  NewestNodelist(FileSystem& files, std::string nodelistName);

  // The index of the newest nodelist file, read at the first call; nullptr
  // when it could not be read (error() then says why: ENOENT when there
  // is none).  Later calls give the same answer without reading again.
  const NodelistIndex* Index();

  // The file chosen (or tried) by the first Index(); empty before.
  const std::string& path() const { return path_; }
  // The error of the first Index(); 0 when it was read.
  int error() const { return error_; }

 private:
  FileSystem& files_;
  const std::string nodelistName_;
  bool read_ = false;
  std::string path_;
  int error_ = 0;
  std::optional<NodelistIndex> index_;
};

}  // namespace tess

#endif  // TESSLINE_NODELIST_NEWEST_NODELIST_H_
