/*
 * Keeps a directory's names in sets under their case-folded form, so that one hash lookup finds
 * every spelling of a name and the set's order settles which one Find returns.
 */
#include "platform/directory_listing.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/name_match.h"
#include "platform/path.h"

namespace tess {

void DirectoryListing::Read() {
  read_ = true;
  const std::string pattern = directory_ + "*";
  if (entries_ == Entries::kNonDirectories) {
    for (std::string& name : files_.FindMatchingNonDirectories(pattern)) {
      names_[CaseFolded(name)].insert(std::move(name));
    }
    return;
  }
  for (const std::string& path : files_.FindMatching(pattern)) {
    // FindMatching gives whole paths, so the directory is cut off; the other call gives bare
    // names.
    std::string name = BaseName(path);
    names_[CaseFolded(name)].insert(std::move(name));
  }
}

std::string DirectoryListing::Find(std::string_view name) {
  if (!read_) Read();
  const auto found = names_.find(CaseFolded(name));
  // Removed can leave an empty set behind, which has no first name to return.
  if (found == names_.end() || found->second.empty()) return "";
  const std::set<std::string>& names = found->second;
  const auto exact = names.find(std::string(name));
  return directory_ + (exact != names.end() ? *exact : *names.begin());
}

// Before the read the disk itself tells.
void DirectoryListing::Added(const std::string& name) {
  if (read_) names_[CaseFolded(name)].insert(name);
}

void DirectoryListing::Removed(const std::string& name) {
  if (read_) names_[CaseFolded(name)].erase(name);
}

}  // namespace tess
