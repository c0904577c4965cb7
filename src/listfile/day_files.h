// Day files: a list, a pointdiff or a nodelist is published under its base
// name and the day number of its publication, one file a day, older ones
// side by side with it:
//
//   name                     example
//   base + "." + day text    "PNTLST3D.156", "NODELIST.003", "PNTDIF3D.7"
//
// This program names its own with three digits (DayText); it takes one to
// three decimal digits as a day file, whatever the letter case of the base
// name.  Anything else behind the base name is some other file of that
// name: the work file ".$$$", archives (".Z56"), ".362.bak".
//
// The publication date of a day file is the date in its header line
// (list_header.h): line 1 of a list or nodelist, line 4 of a pointdiff,
// which holds the header of the list it leads to.

#ifndef TESSLINE_LISTFILE_DAY_FILES_H_
#define TESSLINE_LISTFILE_DAY_FILES_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "util/calendar_text.h"

namespace tess {

// Digits of the day text this program names its files with.
inline constexpr int kDayTextWidth = 3;
// The header line of a list or nodelist; of a pointdiff the new list's
// header (old header, "D1", "A1", new header).
inline constexpr int kHeaderLineOfAList = 1;
inline constexpr int kHeaderLineOfADiff = 4;

// "001".."366" for day numbers 1..366.
std::string DayText(int dayNumber);

// `prefix` (directory and base name) + "." + `dayText`.
std::string DayFileName(std::string_view prefix, std::string_view dayText);

struct DayFile {
  std::string path;  // as found on disk, in its letter case
  int dayNumber = 0;
};

// Whether "base.000" (day number 0, which no calendar gives) is listed:
// left out where a day file is to be read, kept where old ones are
// cleared away.
enum class DayZero { kLeftOut, kListed };

// The day files of `prefix` (directory and base name; the base name is
// everything behind the last path separator), in byte order of their
// names, whatever kind of entry they are.
std::vector<DayFile> ListDayFiles(FileSystem& files, const std::string& prefix,
                                  DayZero dayZero);

// The date in line `lineNumber` (counted from 1) of a day file: *date is
// nullopt when the file is shorter or the line holds no date.  0, or the
// error that kept the file from being read (*date is then nullopt).
[[nodiscard]] int ReadHeaderDate(FileSystem& files, const std::string& path,
                                 int lineNumber,
                                 std::optional<CalendarDate>* date);

}  // namespace tess

#endif  // TESSLINE_LISTFILE_DAY_FILES_H_
