// The two builds of the program.  They share every line of code; the
// flavour, chosen by each executable's main, decides the version tag in
// every text that names the program, which archiver pair of the
// configuration is used, and how temporary message names are made.

#ifndef TESSLINE_CONTEXT_FLAVOUR_H_
#define TESSLINE_CONTEXT_FLAVOUR_H_

#include <string_view>

namespace tess {

enum class Flavour {
  kDos,  // tesslin: ARC_CMD/ARC_EXT, temporary names from the system
  kOs2,  // tesslin2: OS2_ARC_CMD/OS2_ARC_EXT, numbered temporary names
};

// "V1.27 DOS" or "V1.27 OS/2".
std::string_view VersionTag(Flavour flavour);

inline constexpr std::string_view kProgramName = "Tessaline";
inline constexpr std::string_view kProgramVersion = "V1.27";
// What the program is, beside its name on the start screen and in the log.
inline constexpr std::string_view kProgramKind = "Pointlist-Utility";

}  // namespace tess

#endif  // TESSLINE_CONTEXT_FLAVOUR_H_
