#include "platform/stream_console.h"

#include <string>

namespace tess {
namespace {

// ANSI colour (30 + n, bright 90 + n) of each PC text colour 0..7: the PC
// order runs black, blue, green, cyan, red, magenta, brown, light grey;
// the ANSI order puts red before blue.  PC colours 8..15 are the bright
// forms of the same eight.
constexpr int kAnsiOfPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kAnsiForeground = 30;
constexpr int kAnsiBrightForeground = 90;

constexpr char kClearScreen[] = "\x1b[2J\x1b[H";
constexpr char kEraseToLineEnd[] = "\x1b[K";
constexpr char kResetAttributes[] = "\x1b[0m";

// Colour on a black background (40).
std::string ColourSequence(int colour) {
  int pc = colour & 15;
  int ansi = (pc < 8 ? kAnsiForeground : kAnsiBrightForeground) +
             kAnsiOfPcColour[pc & 7];
  return "\x1b[0;" + std::to_string(ansi) + ";40m";
}

std::string CursorSequence(int column, int row) {
  return "\x1b[" + std::to_string(row < 1 ? 1 : row) + ";" +
         std::to_string(column < 1 ? 1 : column) + "H";
}

}  // namespace

StreamConsole::StreamConsole(std::FILE* stream, ConsoleStyle style)
    : stream_(stream), style_(style) {}

StreamConsole::~StreamConsole() {
  if (colourSent_) Put(kResetAttributes);
  std::fflush(stream_);
}

void StreamConsole::Clear() {
  if (style_ == ConsoleStyle::kPlain) {
    std::string out;
    layout_.Clear(&out);
    Put(out);
  } else {
    Put(kClearScreen);
  }
  ShowNow();
}

void StreamConsole::WriteAt(int column, int row, int colour,
                            std::string_view text) {
  if (style_ == ConsoleStyle::kPlain) {
    std::string out;
    layout_.WriteAt(column, row, text, &out);
    Put(out);
  } else {
    SetColour(colour);
    std::string out = CursorSequence(column, row);
    out += text;
    // A shorter text written over a longer one (a countdown going from 10
    // to 9) must not leave the end of the old one on the screen.
    if (!text.empty()) out += kEraseToLineEnd;
    Put(out);
  }
  ShowNow();
}

void StreamConsole::SetColour(int colour) {
  if (style_ != ConsoleStyle::kAnsiColour) return;
  if (colourSent_ && colour == colour_) return;
  Put(ColourSequence(colour));
  colour_ = colour;
  colourSent_ = true;
}

void StreamConsole::Write(std::string_view text) {
  if (style_ == ConsoleStyle::kPlain) {
    std::string out;
    layout_.Write(text, &out);
    Put(out);
  } else {
    Put(text);
  }
}

void StreamConsole::NewLine() {
  if (style_ == ConsoleStyle::kPlain) {
    std::string out;
    layout_.NewLine(&out);
    Put(out);
  } else {
    Put("\n");
  }
  ShowNow();
}

void StreamConsole::ShowNow() {
  // A terminal shows the run as it goes.  A file or a pipe (the mail of a
  // cron job) gets whole buffers: a write per line would cost a run of a
  // thousand updates thousands of system calls.  The buffer is emptied
  // before another program starts and when the run ends.
  if (style_ != ConsoleStyle::kPlain) std::fflush(stream_);
}

void StreamConsole::Put(std::string_view bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream_);
}

}  // namespace tess
