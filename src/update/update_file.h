// The update file a boss sends: a text file in nodelist form whose lines
// are read into SegmentLine records, with the password the boss wrote into
// a comment.
//
// Every line falls into exactly one class, tested in this order:
//
//   class             test                                    result
//   password comment  first character ";" and the upper-cased sets the
//                     line contains "PASSWORD"                password
//   region line       upper-cased line begins with "REGION,"  kind 2
//   host line         upper-cased line begins with "HOST,"    kind 1
//   point line        line begins with ","                    kind 0
//   anything else     (comments, blank lines, "Zone," ...)    ignored
//
// A recorded line has eight comma-separated fields: the keyword (or nothing
// for a point line), number, systemName, location, sysopName, phone, speed,
// flags.  Each of the first seven is the text up to the next comma (empty
// when no comma follows); flags is everything that is left, commas
// included.  Letter case and blanks are kept; each field keeps the first
// characters up to its width.

#ifndef TESSLINE_UPDATE_UPDATE_FILE_H_
#define TESSLINE_UPDATE_UPDATE_FILE_H_

#include <string>
#include <string_view>
#include <vector>

#include "update/segment.h"

namespace tess {

inline constexpr size_t kMaxUpdatePasswordLength = 8;

struct UpdateFile {
  // The recognised lines in file order, at most kMaxSegmentLines.
  std::vector<SegmentLine> lines;
  // Upper case, at most 8 characters; empty when the update carries none.
  std::string password;
  // Recognised lines behind the kMaxSegmentLines-th, which are not kept.
  size_t droppedLines = 0;
};

// Reads the update file at `path`.  False when it cannot be opened or read
// (a directory, a file another process holds); *error then gets the errno
// value and *update is left empty.  The file is closed before the return.
bool ReadUpdateFile(const std::string& path, UpdateFile* update, int* error);

// The same work on lines already in memory (each at most 255 characters).
UpdateFile ParseUpdateLines(const std::vector<std::string>& lines);

// The record of one recognised line of the given kind.
SegmentLine SplitSegmentLine(std::string_view text, uint8_t kind);

}  // namespace tess

#endif  // TESSLINE_UPDATE_UPDATE_FILE_H_
