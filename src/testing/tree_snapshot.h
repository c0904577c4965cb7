// Every entry below a directory as a test compares it before and after a
// run that must change nothing: name, kind, bytes, permission bits and
// modification time.

#ifndef TESSLINE_TESTING_TREE_SNAPSHOT_H_
#define TESSLINE_TESTING_TREE_SNAPSHOT_H_

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace tess {

struct TreeEntry {
  std::filesystem::file_type type = std::filesystem::file_type::none;
  std::string bytes;  // files only
  std::filesystem::perms permissions = std::filesystem::perms::none;
  std::filesystem::file_time_type::duration modified{};

  bool operator==(const TreeEntry&) const = default;
};

// By path relative to `root`, with "/" separators; links are not followed.
inline std::map<std::string, TreeEntry> TreeSnapshot(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, TreeEntry> tree;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    TreeEntry entry;
    const fs::file_status status = item.symlink_status();
    entry.type = status.type();
    entry.permissions = status.permissions();
    if (entry.type != fs::file_type::symlink) {
      entry.modified = fs::last_write_time(item.path()).time_since_epoch();
    }
    if (entry.type == fs::file_type::regular) {
      entry.bytes.resize(static_cast<size_t>(item.file_size()));
      if (FILE* file = std::fopen(item.path().string().c_str(), "rb")) {
        entry.bytes.resize(
            std::fread(entry.bytes.data(), 1, entry.bytes.size(), file));
        std::fclose(file);
      }
    }
    tree[fs::relative(item.path(), root).generic_string()] = entry;
  }
  return tree;
}

// The paths whose entries differ between two snapshots, or are in one only.
inline std::map<std::string, std::string> TreeDifferences(
    const std::map<std::string, TreeEntry>& before,
    const std::map<std::string, TreeEntry>& after) {
  std::map<std::string, std::string> differences;
  for (const auto& [path, entry] : before) {
    const auto other = after.find(path);
    if (other == after.end()) {
      differences[path] = "deleted";
    } else if (!(other->second == entry)) {
      differences[path] = "changed";
    }
  }
  for (const auto& [path, entry] : after) {
    if (before.count(path) == 0) differences[path] = "created";
  }
  return differences;
}

}  // namespace tess

#endif  // TESSLINE_TESTING_TREE_SNAPSHOT_H_
