// The names under which the program builds files before it puts them in
// place (stored copies, lists, pointdiffs, replies).  Every such name says
// that it is this program's and which process made it:
//
//   ".tesslin-" host tag "-" process id "-" start mark "-" unique part
//
// e.g. ".tesslin-1a2b3c4d-4711-987654-Xy12Ab".  The host tag is eight hex
// digits of a hash of the host name, so that runs on machines sharing a
// directory never judge each other's processes.  The next run can so tell
// the leftovers of a killed run from the files of a run still at work and
// from files of other programs, which never carry such a name.  The dot
// keeps the files out of ordinary directory listings; no such name ends in
// ".msg".

#ifndef TESSLINE_PLATFORM_TEMPORARY_NAME_H_
#define TESSLINE_PLATFORM_TEMPORARY_NAME_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// The process that made a temporary name.
struct TemporaryNameOwner {
  std::string hostTag;  // eight lower-case hex digits
  int64_t processId = 0;
  std::string startMark;  // decimal digits, may be empty
};

// What every name of this program's making begins with: its temporary
// names, its claims of updates and the name of a held serial store.
inline constexpr std::string_view kTemporaryNameLead = ".tesslin-";
// The pattern (name_match.h) of all of them: kTemporaryNameLead and "*".
std::string TemporaryNamePattern();

// The beginning of every temporary name this process makes; the unique part
// follows it.
std::string TemporaryNamePrefix();

// The eight-digit tag of a host name.
std::string HostTag(std::string_view hostName);

// The owner of a file name (without directory) made by TemporaryNamePrefix
// and a non-empty unique part; nullopt for every other name.
std::optional<TemporaryNameOwner> OwnerOfTemporaryName(std::string_view name);

// The names every FileSystem's CreateUniqueFile tries: `directory` as
// DirectoryPrefix (path.h) puts it in front of a name, `prefix`, and six
// letters and digits picked at random, which never end the name in ".msg".
// Each call gives another candidate; a FileSystem tries up to
// kUniqueNameAttempts of them before it gives up with EEXIST.
inline constexpr int kUniqueNameAttempts = 100;
std::string UniqueNameCandidate(std::string_view directory,
                                std::string_view prefix);

}  // namespace tess

#endif  // TESSLINE_PLATFORM_TEMPORARY_NAME_H_
