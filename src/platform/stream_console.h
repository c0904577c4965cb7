// The console drawn onto a C stream.  On a terminal the PC screen is
// imitated with ANSI escape sequences: clear and home, cursor position,
// colours on a black background (left out for a monochrome style), and an
// erase to the end of the line behind each text placed with WriteAt.  Any
// other output (a pipe, a file, a scheduler's mail) gets plain text without
// a single escape sequence, laid out by PlainConsoleLayout.
//
// On a terminal the stream is flushed at each line end and after each
// WriteAt and Clear, so that the keeper sees the run as it goes; plain
// output is written in whole buffers (the Env empties the buffer before it
// starts another program, so the output stays in order with its output).

#ifndef TESSLINE_PLATFORM_STREAM_CONSOLE_H_
#define TESSLINE_PLATFORM_STREAM_CONSOLE_H_

#include <cstdio>
#include <string_view>

#include "platform/env.h"
#include "platform/plain_console_layout.h"

namespace tess {

enum class ConsoleStyle {
  kAnsiColour,      // a terminal
  kAnsiMonochrome,  // a terminal, but colours are not wanted (NO_COLOR)
  kPlain,           // not a terminal
};

class StreamConsole : public Console {
 public:
  // The stream stays the caller's; it must outlive the console.
  StreamConsole(std::FILE* stream, ConsoleStyle style);
  // Sets the terminal's colours back to its own when any were changed.
  ~StreamConsole() override;
  StreamConsole(const StreamConsole&) = delete;
  StreamConsole& operator=(const StreamConsole&) = delete;

  void Clear() override;
  void WriteAt(int column, int row, int colour, std::string_view text) override;
  void SetColour(int colour) override;
  void Write(std::string_view text) override;
  void NewLine() override;

 private:
  void Put(std::string_view bytes);
  // Flushes the stream where someone watches it.
  void ShowNow();

  std::FILE* stream_;
  ConsoleStyle style_;
  bool colourSent_ = false;
  int colour_ = 0;
  PlainConsoleLayout layout_;
};

}  // namespace tess

#endif  // TESSLINE_PLATFORM_STREAM_CONSOLE_H_
