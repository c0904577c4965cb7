// A fresh directory under $TMPDIR (or /tmp) for one test, removed with
// everything in it when the object goes.

#ifndef TESSLINE_TESTING_SCOPED_TEMP_DIR_H_
#define TESSLINE_TESTING_SCOPED_TEMP_DIR_H_

#include <string>
#include <string_view>

namespace tess {

class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  // The directory, ending in "/".
  const std::string& path() const { return path_; }
  // path() + name.
  std::string Path(std::string_view name) const;

  // Test conveniences: write a file with exactly these bytes (directories
  // on the way are created), read one back ("" when missing).
  void WriteFile(std::string_view name, std::string_view bytes) const;
  std::string ReadFile(std::string_view name) const;
  // Copies everything in the directory `from` into this one, replacing
  // files of the same names.
  void CopyIn(const std::string& from) const;

 private:
  std::string path_;
};

}  // namespace tess

#endif  // TESSLINE_TESTING_SCOPED_TEMP_DIR_H_
