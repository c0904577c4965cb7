#include "nodelist/newest_nodelist.h"

#include <utility>

#include "nodelist/nodelist_file.h"

namespace tess {

NewestNodelist::NewestNodelist(FileSystem& files, std::string nodelistName)
    : files_(files), nodelistName_(std::move(nodelistName)) {}

const NodelistIndex* NewestNodelist::Index() {
  if (!read_) {
    read_ = true;
    path_ = ChooseNodelistFile(files_, nodelistName_, &error_);
    if (error_ == 0) error_ = ReadNodelistIndex(files_, path_, &index_);
  }
  return index_ ? &*index_ : nullptr;
}

}  // namespace tess
