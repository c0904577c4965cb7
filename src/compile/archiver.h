// Packing the new lists and pointdiffs with the keeper's archiver.  The
// program knows no archive format: it names the archive, starts the
// configured archiver once for each file and shows its exit code.
//
// The archiver command (ARC_CMD, or OS2_ARC_CMD in the OS/2 build) is the
// program followed by its parameters.  The program is started directly,
// not through a shell, with ListDir as its working directory; a name
// without "/" is searched on PATH, a relative one with "/" is relative to
// the current directory of the run.  Its arguments are the parameters
// split at blanks (runs of blanks give no empty arguments), then the
// archive made absolute, then the bare name of the file, so that the
// archive holds the name alone even with an archiver that stores paths:
//
//   archive  ArchiveDir + base + "." + letter + last two digits of the day
//   file     base + "." + day-number text, in ListDir
//
// e.g. "zip -q" with letter Z on day 156 runs, in <ListDir>,
//   zip -q <ArchiveDir, made absolute>PNTLST3D.Z56 PNTLST3D.156

#ifndef TESSLINE_COMPILE_ARCHIVER_H_
#define TESSLINE_COMPILE_ARCHIVER_H_

#include <string>
#include <vector>

#include "compile/publication_day.h"
#include "context/context.h"

namespace tess {

enum class PackDiffs { kNo, kYes };

// The archiver command taken apart: the program and its parameters.  An
// empty program when the command holds nothing but blanks.
struct ArchiverCommand {
  std::string program;
  std::vector<std::string> parameters;
};
ArchiverCommand SplitArchiverCommand(const std::string& command);

// ArchiveDir + base + "." + letter + the last two characters of dayText.
std::string ArchiveName(const Settings& settings, const std::string& base,
                        const std::string& dayText);

// Runs the configured archiver once for the 3D list, the 4D list and, with
// PackDiffs::kYes, each configured pointdiff, in this order: logs the packing
// line (with the archive as configured), waits for the archiver and writes
// "(rc=n)" to the console (127 when it could not be started); a failing
// archiver does not stop the others.  Ends with an empty console line.  Does
// nothing at all when the archiver command or letter is empty.  False when any
// archiver ended with another exit code than 0: an archive of this run may be
// missing or cut short.  `packed`, when given, gets the archives (as
// ArchiveName gives them) whose archiver ended with 0.
[[nodiscard]] bool PackOutputs(const Context& context,
                               const PublicationDay& day, PackDiffs packDiffs,
                               std::vector<std::string>* packed = nullptr);

}  // namespace tess

#endif  // TESSLINE_COMPILE_ARCHIVER_H_
