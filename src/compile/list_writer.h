// The files of a compile and their names: the two list bodies (work
// files), the finished 3D and 4D lists, and the lines the compiler writes
// itself.  Every name is a plain concatenation of configured values;
// ListDir ends in "/".
//
//   file                 name
//   3D work file         ListDir + List3DName + ".$$$"
//   4D work file         ListDir + List4DName + ".$$$"
//   3D list              ListDir + List3DName + "." + day-number text
//   4D list              ListDir + List4DName + "." + day-number text
//   fakenet list         FakenetListFile (see fakenet_list.h)
//
// A list of the same day number from an earlier run is replaced; lists of
// other days stay (the pointdiffs read the newest older one).

#ifndef TESSLINE_COMPILE_LIST_WRITER_H_
#define TESSLINE_COMPILE_LIST_WRITER_H_

#include <string>
#include <string_view>

#include "core/settings.h"

namespace tess {

// ListDir + base + "." + dayText, e.g. "/fido/plist/PNTLST3D.156".
std::string ListFileName(const Settings& settings, std::string_view base,
                         std::string_view dayText);

}  // namespace tess

#endif  // TESSLINE_COMPILE_LIST_WRITER_H_
