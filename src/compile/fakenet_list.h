// The fakenet list: which boss stands behind which fakenet number of the
// 3D list.  It is written beside the lists at the configured path
// (FAKELIST) when a list of the run is published, and, when INCLFAKE is
// TRUE, copied into both lists in front of the closing line.  Lines in English
// / German:
//
//   line     text
//   1        ";S"
//   2        ";S   - List of fakenet no. :"
//            ";S   - Liste der Fakenet-Nummern :"
//   3        ";S"
//   4        ";S     fakenet     aka               sysop"
//            ";S     Fakenet     Netzadresse       SysOp"
//   5        ";S    " and 59 "-" (65 characters)
//   6 ...    one entry line for each Host line of the stored segments, in
//            the order the compile meets them
//   last     ";S"
//
// Entry line, by columns:
//
//   1-2      ";S"
//   3-13     the fakenet number text, right-aligned; a longer text keeps
//            its last 11 characters
//   14-19    six blanks
//   20-37    OwnZone + ":" + net/node of the boss, left-aligned, cut to 18
//   38-      the sysop name with every "_" shown as a blank

#ifndef TESSLINE_COMPILE_FAKENET_LIST_H_
#define TESSLINE_COMPILE_FAKENET_LIST_H_

#include <string>
#include <string_view>
#include <vector>

#include "util/language.h"

namespace tess {

// Appends lines 1 to 5.
void StartFakenetList(std::vector<std::string>* lines, Language language);

// The entry line for one Host line, e.g. for fakenet 24853, zone 2, boss
// 249/100 and sysop First_Last:
// ";S      24853      2:249/100         First Last".
std::string FakenetEntryLine(std::string_view fakenetText,
                             std::string_view ownZone, std::string_view netNode,
                             std::string_view sysopName);

// Appends the last line.
void EndFakenetList(std::vector<std::string>* lines);

}  // namespace tess

#endif  // TESSLINE_COMPILE_FAKENET_LIST_H_
