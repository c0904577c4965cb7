/*
 * Gives a test its own new directory and removes it with all its contents when the object goes.
 */
#include "platform/scoped_temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tess {

ScopedTempDir::ScopedTempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
      "/tesslin-test-XXXXXX";
  // mkdtemp replaces the X's in place, so the string must be writable.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  // The trailing slash lets Path join by plain appending.
  path_ = pattern + "/";
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ignored;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string ScopedTempDir::Path(std::string_view name) const {
  return path_ + std::string(name);
}

void ScopedTempDir::WriteFile(std::string_view name,
                              std::string_view bytes) const {
  std::filesystem::path target(Path(name));
  // Lets a name hold subdirectories that do not exist yet.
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
