#include "platform/plain_console_layout.h"

namespace tess {

void PlainConsoleLayout::Clear(std::string* out) {
  if (column_ > 1) *out += '\n';
  row_ = 1;
  column_ = 1;
  wantedColumn_ = 1;
}

void PlainConsoleLayout::WriteAt(int column, int row, std::string_view text,
                                 std::string* out) {
  if (row > row_) {
    out->append(static_cast<size_t>(row - row_), '\n');
    column_ = 1;
  } else if (row < row_) {
    if (column_ > 1) *out += '\n';
    column_ = 1;
  }
  row_ = row;
  wantedColumn_ = column < 1 ? 1 : column;
  Write(text, out);
}

void PlainConsoleLayout::Write(std::string_view text, std::string* out) {
  if (text.empty()) return;
  if (wantedColumn_ > column_) {
    out->append(static_cast<size_t>(wantedColumn_ - column_), ' ');
    column_ = wantedColumn_;
  } else if (wantedColumn_ < column_) {
    // The screen would overwrite what stands there; plain text cannot, so
    // the new text follows the old one after a blank.
    *out += ' ';
    ++column_;
  }
  *out += text;
  column_ += static_cast<int>(text.size());
  wantedColumn_ = column_;
}

void PlainConsoleLayout::NewLine(std::string* out) {
  *out += '\n';
  ++row_;
  column_ = 1;
  wantedColumn_ = 1;
}

}  // namespace tess
