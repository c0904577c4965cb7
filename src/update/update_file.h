// The update file a boss sends: a text file in nodelist form whose lines
// are read into SegmentLine records, with the password the boss wrote into
// a comment.
//
// Control characters other than the tab become "?" as the line is read.
// Blanks and tabs in front of a line are passed over.  Every line falls
// into exactly one class, tested in this order:
//
//   class             test                                 result
//   password comment  first character ";", upper-cased     sets the password
//                     line contains "PASSWORD"
//   comment           first character ";"                  ignored
//   empty             nothing but blanks                   ignored
//   segment line      the text in front of the first comma recorded with the
//                     is a keyword of segment_line.h       keyword's kind
//                     (any letter case): "Host", "Region",
//                     "Boss", "" (a point), "Point", "Pvt",
//                     "Hold", "Down"
//   anything else     ("Zone," lines, stray text)          left out, and
//                                                          reported
//
// A "Boss" line is recorded only as the first recognised line (the head of
// a segment in the 4D form); anywhere else it is left out and reported.
// The fields are split as segment_line.h says; each keeps the first
// characters up to its width.

#ifndef TESSLINE_UPDATE_UPDATE_FILE_H_
#define TESSLINE_UPDATE_UPDATE_FILE_H_

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/text_file.h"
#include "segment/segment_line.h"

namespace tess {

// Recognised lines kept of one update; the rest are dropped.
inline constexpr size_t kMaxSegmentLines = 500;
// Left-out lines whose text is kept for the log and the reply; the rest
// are only counted.
inline constexpr size_t kMaxReportedLeftOutLines = 20;

struct UpdateFile {
  // The recognised lines in file order, at most kMaxSegmentLines.
  std::vector<SegmentLine> lines;
  // Upper case, at most kMaxPasswordLength characters (context/settings.h);
  // empty when the update carries none.
  std::string password;
  // Recognised lines behind the kMaxSegmentLines-th, which are not kept.
  size_t droppedLines = 0;
  // Lines that are neither comments nor empty nor recognised: the first
  // kMaxReportedLeftOutLines as read, and how many there were in all.
  std::vector<std::string> leftOutLines;
  size_t leftOutCount = 0;
};

// Reads the update file at `path` line by line, keeping only what
// UpdateFile keeps.  0, or the errno value that kept it from being opened
// or read (a directory, a pipe, a file another process holds); *update is
// then left empty.  The file is closed before the return.
[[nodiscard]] int ReadUpdateFile(FileSystem& files, const std::string& path,
                                 UpdateFile* update);
// The same with the buffer of `reader`, kept for the next update.
[[nodiscard]] int ReadUpdateFile(TextLineReader& reader, FileSystem& files,
                                 const std::string& path, UpdateFile* update);

// The same work on lines already in memory (each at most 255 characters).
UpdateFile ParseUpdateLines(const std::vector<std::string>& lines);

}  // namespace tess

#endif  // TESSLINE_UPDATE_UPDATE_FILE_H_
