/*
 * Draws one fixed sample on a scratch file in each console style and compares the exact bytes,
 * then checks the colour table and the flushing. The console only borrows the stream, so in the
 * byte comparisons an inner block ends its life before the file is read back. That way the bytes
 * its destructor sends are part of the expected text.
 */
#include "platform/stream_console.h"

#include <cstdio>
#include <string>

#include "gtest/gtest.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

// A StreamConsole on a scratch file, and what it wrote.
class StreamConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = std::tmpfile();
    ASSERT_NE(file_, nullptr);
  }
  // A console local to the test body is already destroyed here, as it must be: its destructor
  // still flushes the stream.
  void TearDown() override { std::fclose(file_); }

  // Everything written so far, the console gone (so its closing bytes are
  // in).
  std::string Written() {
    std::fflush(file_);
    // Going back to the start also permits the change from writing to reading, which C streams
    // allow only after a flush or a reposition.
    std::rewind(file_);
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
      text.append(buffer, got);
    }
    return text;
  }

  std::FILE* file_ = nullptr;
};

void DrawSample(Console& console) {
  console.Clear();
  console.WriteAt(1, 1, 15, "Tessaline");
  console.WriteAt(49, 1, 11, "Pointlist-Utility");
  // Empty text moves the cursor and sets the colour but sends no erase. The SetColour(7) that
  // follows then repeats the current colour and sends nothing.
  console.WriteAt(1, 4, 7, "");
  console.SetColour(7);
  console.Write("Start");
  console.NewLine();
  console.WriteAt(1, 10, 11, "Waiting");
  console.WriteAt(9, 10, 12, "10");
  // Shorter than the 10 before it, so without the erase behind it the terminal would show 90.
  console.WriteAt(9, 10, 12, "9");
  console.SetColour(7);
  console.NewLine();
}

TEST_F(StreamConsoleTest, ColourTerminal) {
  {
    StreamConsole console(file_, ConsoleStyle::kAnsiColour);
    DrawSample(console);
  }
  // Colour 15 is bright with index 7, giving 90 + 7 = 97; colour 12 is bright with index 4, which
  // maps to 1 and gives 91. The last sequence is the reset from the destructor.
  EXPECT_EQ(Written(),
            "\x1b[2J\x1b[H"
            "\x1b[0;97;40m\x1b[1;1HTessaline\x1b[K"
            "\x1b[0;96;40m\x1b[1;49HPointlist-Utility\x1b[K"
            "\x1b[0;37;40m\x1b[4;1H"
            "Start\n"
            "\x1b[0;96;40m\x1b[10;1HWaiting\x1b[K"
            "\x1b[0;91;40m\x1b[10;9H10\x1b[K"
            "\x1b[10;9H9\x1b[K"
            "\x1b[0;37;40m\n"
            "\x1b[0m");
}

TEST_F(StreamConsoleTest, MonochromeTerminalMovesButSendsNoColour) {
  {
    StreamConsole console(file_, ConsoleStyle::kAnsiMonochrome);
    DrawSample(console);
  }
  // No reset at the end, because the destructor sends one only after a colour was sent.
  EXPECT_EQ(Written(),
            "\x1b[2J\x1b[H"
            "\x1b[1;1HTessaline\x1b[K"
            "\x1b[1;49HPointlist-Utility\x1b[K"
            "\x1b[4;1H"
            "Start\n"
            "\x1b[10;1HWaiting\x1b[K"
            "\x1b[10;9H10\x1b[K"
            "\x1b[10;9H9\x1b[K"
            "\n");
}

TEST_F(StreamConsoleTest, PlainOutputHasNoEscapeSequence) {
  {
    StreamConsole console(file_, ConsoleStyle::kPlain);
    DrawSample(console);
  }
  // The first text ends before column 10, so column 49 takes 39 blanks. Start is on row 4 and its
  // line end leads to row 5, hence five more line ends to row 10.
  EXPECT_EQ(Written(), "Tessaline" + std::string(39, ' ') +
                           "Pointlist-Utility\n\n\nStart\n"
                           "\n\n\n\n\nWaiting 10 9\n");
}

TEST_F(StreamConsoleTest, PcColoursMapToAnsiColours) {
  // PC order: black, blue, green, cyan, red, magenta, brown, light grey,
  // then the bright forms.
  const char* kExpected[16] = {"30", "34", "32", "36", "31", "35", "33", "37",
                               "90", "94", "92", "96", "91", "95", "93", "97"};
  {
    StreamConsole console(file_, ConsoleStyle::kAnsiColour);
    // Each colour differs from the one before, so none is skipped. Colour 0 equals the initial
    // value of colour_ and is sent only because nothing was sent before.
    for (int colour = 0; colour < 16; ++colour) console.SetColour(colour);
  }
  std::string expected;
  for (const char* ansi : kExpected) {
    expected += std::string("\x1b[0;") + ansi + ";40m";
  }
  EXPECT_EQ(Written(), expected + "\x1b[0m");
}

TEST_F(StreamConsoleTest, ATerminalSeesEachTextAtOnce) {
  TESSLINE_POSIX_ONLY(PosixNeed::kTerminal);
  // This console must still be alive during the read, since its destructor would flush the bytes
  // anyway and hide a missing flush in WriteAt.
  StreamConsole console(file_, ConsoleStyle::kAnsiMonochrome);
  console.WriteAt(1, 1, 7, "placed");
  // Read through a second handle: only flushed bytes are visible there.
  std::FILE* reader = std::fopen(
      ("/proc/self/fd/" + std::to_string(fileno(file_))).c_str(), "rb");
  ASSERT_NE(reader, nullptr);
  char buffer[32] = {};
  size_t got = std::fread(buffer, 1, sizeof buffer, reader);
  std::fclose(reader);
  EXPECT_EQ(std::string(buffer, got), "\x1b[1;1Hplaced\x1b[K");
}

}  // namespace
}  // namespace tess
