/*
 * Makes a directory with a random name in the constructor, keeps its path with a trailing
 * separator, and deletes the tree in the destructor. Path relies on that separator, as it only
 * appends the name; WriteFile and ReadFile go through Path.
 */
#include "testing/scoped_temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/name_match.h"
#include "platform/path.h"

namespace tess {

ScopedTempDir::ScopedTempDir() {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        base / ("tesslin-test-" + RandomNameLetters(6));
    // For a directory that already exists this returns false, so one left by another test is not
    // taken over; another name is tried, up to 100 in all.
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = candidate.string() + DirectorySeparator();
      return;
    }
  }
  std::abort();
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScopedTempDir::Path(std::string_view name) const {
  return path_ + std::string(name);
}

void ScopedTempDir::WriteFile(std::string_view name,
                              std::string_view bytes) const {
  std::filesystem::path target(Path(name));
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ScopedTempDir::ReadFile(std::string_view name) const {
  std::ifstream in(Path(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

}  // namespace tess

namespace tess {

void ScopedTempDir::CopyIn(const std::string& from) const {
  // Entry by entry: the Windows standard library copies nothing into a
  // directory named with a trailing separator, and refuses to copy into an
  // existing one.
  namespace fs = std::filesystem;
  const fs::path source(from);
  const fs::path target(path_);
  for (const fs::directory_entry& entry :
       fs::recursive_directory_iterator(source)) {
    // A file "sub/a.txt" below the source lands at "sub/a.txt" below path_. The iterator yields a
    // directory before its contents, so the target's parent exists by the time a file is copied.
    const fs::path to = target / fs::relative(entry.path(), source);
    if (entry.is_directory()) {
      fs::create_directories(to);
    } else {
      // Without this option copy_file reports an error when the target exists.
      fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
    }
  }
}

}  // namespace tess
