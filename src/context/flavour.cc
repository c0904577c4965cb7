/*
 * Any flavour other than kOs2 gets the DOS tag.
 */
#include "context/flavour.h"

namespace tess {

std::string_view VersionTag(Flavour flavour) {
  return flavour == Flavour::kOs2 ? "V1.27 OS/2" : "V1.27 DOS";
}

}  // namespace tess
