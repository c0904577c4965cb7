#include "platform/path.h"

#include <string>
#include <string_view>

namespace tess {

std::string DirectoryPrefix(std::string_view directory) {
  std::string prefix(directory);
  // BaseName follows the machine's rules for where a directory part ends.
  if (!BaseName(prefix).empty()) prefix += DirectorySeparator();
  return prefix;
}

}  // namespace tess
