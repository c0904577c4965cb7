// The console as plain text, for an output that is not a screen (a pipe, a
// file, a scheduler's mail).  Cursor positioning cannot be shown there, so
// the layout keeps the order and the line structure of the screen instead:
//
//   WriteAt to a later row      line ends down to that row, then blanks up
//                               to the column
//   WriteAt to an earlier row   a line end unless the line is still empty;
//                               the row is taken as the current one
//   WriteAt to a later column   blanks up to the column
//   WriteAt to an earlier       one blank, then the text, so a number
//   column of the same row      rewritten in place reads "Waiting 5 4 3"
//   WriteAt at the cursor       the text right behind what stands there
//   Write                       the text at the cursor
//   NewLine                     a line end
//   Clear                       a line end unless the line is still empty;
//                               the next text counts as row 1, column 1
//
// Blanks and separators are only written in front of text, never for a
// cursor move alone, so no line ends in blanks that nothing follows.

#ifndef TESSLINE_PLATFORM_PLAIN_CONSOLE_LAYOUT_H_
#define TESSLINE_PLATFORM_PLAIN_CONSOLE_LAYOUT_H_

#include <string>
#include <string_view>

namespace tess {

class PlainConsoleLayout {
 public:
  // Each call appends the plain text that stands for the console call to
  // *out.
  void Clear(std::string* out);
  void WriteAt(int column, int row, std::string_view text, std::string* out);
  void Write(std::string_view text, std::string* out);
  void NewLine(std::string* out);

 private:
  int row_ = 1;
  int column_ = 1;        // where the next character of the line would go
  int wantedColumn_ = 1;  // where the cursor was last put
};

}  // namespace tess

#endif  // TESSLINE_PLATFORM_PLAIN_CONSOLE_LAYOUT_H_
