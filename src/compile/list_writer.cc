#include "compile/list_writer.h"

namespace tess {

std::string ListFileName(const Settings& settings, std::string_view base,
                         std::string_view dayText) {
  std::string name = settings.listDir;
  name.append(base);
  name.push_back('.');
  name.append(dayText);
  return name;
}

}  // namespace tess
