// The files of a compile and the lines the compiler writes itself.  The
// two list bodies are assembled in work files; finishing a list puts the
// header with publication date, day number and CRC in front of its body
// and publishes it under the list name of the day.  Every name is a plain
// concatenation of configured values; ListDir ends in "/".
//
//   file                 name
//   3D work file         ListDir + List3DName + ".$$$"
//   4D work file         ListDir + List4DName + ".$$$"
//   3D list              ListDir + List3DName + "." + day-number text
//   4D list              ListDir + List4DName + "." + day-number text
//                        (day files, day_files.h)
//   fakenet list         FakenetListFile (layout in fakenet_list.h)
//
// A list of the same day number from an earlier run is replaced; lists of
// other days stay (the pointdiffs read the newest older one).  All files
// are text files of CR LF lines without an end-of-file mark.
//
// Layout of the 3D list, top to bottom:
//
//   1  header line
//   2  the non-empty lines of PrologFile
//   3  for every configured entry in order: a DATA entry's text (after a
//      separator with COMMENTS TRUE); or the kept lines of the entry's
//      stored segment, each Host and Region line after a separator with
//      COMMENTS TRUE
//   4  a separator with COMMENTS TRUE
//   5  the non-empty lines of EpilogFile
//   6  the whole fakenet list with INCLFAKE TRUE and FakenetListFile set
//   7  the closing line
//
// The 4D list is laid out the same, except that in section 3 DATA entries
// and Region lines are left out and every Host line is replaced by its
// Boss line (after a separator with COMMENTS TRUE).
//
// Generated lines:
//
//   separator       ";"
//   Boss line       "Boss," + OwnZone + ":" + net/node of the boss
//   closing line    ";S Pointlist compiled with Tessaline V1.27."
//   header          the header line of the publication day (list_header.h)
//
// The header's CRC (list_crc.h) is that of the list body, so it equals the
// CRC of every byte of the finished list after the header's CR LF.

#ifndef TESSLINE_COMPILE_LIST_WRITER_H_
#define TESSLINE_COMPILE_LIST_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compile/publication_day.h"
#include "context/context.h"
#include "context/settings.h"
#include "platform/text_file.h"

namespace tess {

enum class ListForm { k3D, k4D };

// Whether a list body was written in full.
enum class BodyState { kComplete, kIncomplete };

inline constexpr std::string_view kSeparatorLine = ";";

// The day file ListDir + base + "." + dayText, e.g.
// "/fido/plist/PNTLST3D.156".
std::string ListFileName(const Settings& settings, std::string_view base,
                         std::string_view dayText);
// ListDir + base + ".$$$".
std::string WorkFileName(const Settings& settings, std::string_view base);
// List3DName or List4DName.
const std::string& ListBaseName(const Settings& settings, ListForm form);

// Like every line of a list, these are cut after 255 characters.
// "Boss,2:249/100" for zone "2" and net/node "249/100".
std::string BossLine(std::string_view ownZone, std::string_view netNode);
std::string ClosingLine();

// One list body under construction: written to its work file line by
// line, with its CRC taken and its bytes kept as they go, so that
// publishing reads nothing back.  The body of a pointlist is a few
// megabytes at most.
class ListBody {
 public:
  explicit ListBody(FileSystem& files) : file_(files) {}

  // Starts the body empty under `workPath`.  A work file that cannot be
  // created is reported by Close.
  void Open(const std::string& workPath);
  // The line and CR LF.
  void WriteLine(std::string_view line);
  // The same for a line as a text reader gave it (platform/text_file.h):
  // no line end or ^Z in it, kMaxLineLength characters at most.  Such a
  // line is not searched for them again.
  void WriteReadLine(std::string_view line);
  // Puts the work file in place; logs a "! " line when any part of it
  // could not be written.
  BodyState Close(const Context& context);

  // The list CRC of every byte written so far.
  uint16_t Crc();
  // Every byte written so far.
  std::string_view Text() const { return text_; }
  // Every byte written so far; the body is empty afterwards.
  std::string TakeText();
  // `header` and the body behind it as a reader of the list's file gets
  // their lines; the body is empty afterwards.
  TextLines TakeLines(std::string_view header);

 private:
  // Gives the work file what it has not been given yet.
  void WriteRest();

  TextFileWriter file_;
  // Every byte of the body; the work file gets it from here, in blocks.
  std::string text_;
  // How much of text_ the work file has been given.
  size_t written_ = 0;
  // The CRC of text_'s first summed_ bytes; the rest is summed in blocks.
  size_t summed_ = 0;
  uint16_t crc_ = 0;
  // The length of every line written: a reader of the file finds the same
  // lines, unless one was longer than kMaxLineLength or held a line end or
  // ^Z (lengthsKept_ false).
  std::vector<uint8_t> lengths_;
  bool lengthsKept_ = true;
};

// The two list bodies under construction.
struct WorkFiles {
  explicit WorkFiles(FileSystem& files) : list3D(files), list4D(files) {}

  ListBody list3D;
  ListBody list4D;

  void WriteBoth(std::string_view line) {
    list3D.WriteLine(line);
    list4D.WriteLine(line);
  }
  void WriteReadLineToBoth(std::string_view line) {
    list3D.WriteReadLine(line);
    list4D.WriteReadLine(line);
  }
};

// Starts both bodies empty.  A body that cannot be created is reported
// when it is closed.
void OpenWorkFiles(const Settings& settings, WorkFiles* files);

// Logs "Writing 3D list." (or 4D), logs the CRC of the body and an empty
// console line, and publishes header and body under the list name of the
// day, replacing only a complete list.  A body that is incomplete, or a
// list that cannot be written, leaves any earlier list of that name as it
// was and is reported with "! " lines.  True when the list was published;
// *published then holds its lines as a reader of the file gets them, the
// header first, and `body` is empty.
[[nodiscard]] bool FinishList(const Context& context, const PublicationDay& day,
                              ListForm form, BodyState state, ListBody& body,
                              TextLines* published);

// Deletes both work files where they exist.
void DeleteWorkFiles(const Context& context);

// The "! " line for a file that could not be read.
void LogReadFailure(const Context& context, const std::string& path, int error);
// The "! " line for a file that could not be written in full.
void LogWriteFailure(const Context& context, const std::string& path,
                     int error);

}  // namespace tess

#endif  // TESSLINE_COMPILE_LIST_WRITER_H_
