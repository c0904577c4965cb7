/*
 * Runs the log against a fake environment with a set clock and a temporary directory, and compares
 * file and console with the exact bytes expected. A fixture test puts down an old log or none,
 * builds its own Log on that path, writes through LogLine, then reads back the file and the
 * recorded console text. Whether a log is there beforehand decides if the expected text starts
 * with the header, so tests that are not about the header often write a file first. The last tests
 * check the text helpers: the shortening of long paths, and the date and time.
 */
#include "context/log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/file_system.h"
#include "testing/fake_env.h"
#include "testing/faulty_file_system.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

// The header line alone; the empty line that follows it is a separate "\r\n" in the expected
// texts.
constexpr char kDosHeader[] =
    "Tessaline V1.27 DOS - Pointlist-Utility - Logfile\r\n";

class LogTest : public ::testing::Test {
 protected:
  // Gives "05 Jan" and "14:03:07" in the expected lines; the last field, 42, shows up in no log
  // text.
  LogTest() { env_.now = LocalTime{1998, 1, 5, 14, 3, 7, 42}; }

  std::string ConsoleText() { return env_.recording_console().text(); }

  // Log keeps a reference to the environment, so this has to outlive the Log that a test makes; as
  // a fixture member it does.
  FakeEnv env_;
  ScopedTempDir dir_;
};

TEST_F(LogTest, FirstLineOfANewLogComesAfterHeaderAndEmptyLine) {
  Log log(env_, dir_.Path("TESSLIN.LOG"), "V1.27 DOS");
  log.LogLine(LogLevel::kRun, "Start, Tessaline V1.27 DOS");
  // By now the first line has made the target known, so no second header comes.
  log.LogLine(LogLevel::kStep, "Looking for updates.");

  EXPECT_EQ(dir_.ReadFile("TESSLIN.LOG"),
            std::string(kDosHeader) +
                "\r\n"
                "* 05 Jan 14:03:07 TSLIN Start, Tessaline V1.27 DOS\r\n"
                "+ 05 Jan 14:03:07 TSLIN Looking for updates.\r\n");
  EXPECT_EQ(ConsoleText(),
            "Start, Tessaline V1.27 DOS\nLooking for updates.\n");
}

TEST_F(LogTest, HeaderCarriesTheVersionTagOfTheFlavour) {
  Log log(env_, dir_.Path("TESSLIN.LOG"), "V1.27 OS/2");
  log.LogLine(LogLevel::kRun, "Ready.");
  EXPECT_EQ(dir_.ReadFile("TESSLIN.LOG"),
            "Tessaline V1.27 OS/2 - Pointlist-Utility - Logfile\r\n"
            "\r\n"
            "* 05 Jan 14:03:07 TSLIN Ready.\r\n");
}

TEST_F(LogTest, MarkersByLevel) {
  struct Case {
    LogLevel level;
    std::string line;
  };
  const Case cases[] = {
      {LogLevel::kRun, "* 05 Jan 14:03:07 TSLIN x\r\n"},
      {LogLevel::kStep, "+ 05 Jan 14:03:07 TSLIN x\r\n"},
      {LogLevel::kWarning, "! 05 Jan 14:03:07 TSLIN x\r\n"},
      {LogLevel::kInfo, "# 05 Jan 14:03:07 TSLIN x\r\n"},
      {LogLevel::kError, "- 05 Jan 14:03:07 TSLIN x\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Puts the same old content in place for each level, so that no header is expected and the
    // comparison starts afresh.
    dir_.WriteFile("TESSLIN.LOG", "old\r\n");
    Log log(env_, dir_.Path("TESSLIN.LOG"), "V1.27 DOS");
    log.LogLine(c.level, "x");
    EXPECT_EQ(dir_.ReadFile("TESSLIN.LOG"), "old\r\n" + c.line);
  }
}

TEST_F(LogTest, EmptyLevelWritesAnEmptyLineAndNothingToTheConsole) {
  Log log(env_, dir_.Path("TESSLIN.LOG"), "V1.27 DOS");
  log.LogLine(LogLevel::kEmpty, "ignored");
  // A new log started by an empty line gets no header.
  EXPECT_EQ(dir_.ReadFile("TESSLIN.LOG"), "\r\n");
  // The first empty line has already made the log known, so from here on not even a line with a
  // marker would bring the header.
  log.LogLine(LogLevel::kEmpty, "");
  EXPECT_EQ(dir_.ReadFile("TESSLIN.LOG"), "\r\n\r\n");
  EXPECT_EQ(ConsoleText(), "");
}

TEST_F(LogTest, ExistingLogIsAppendedToAndNeverEmptied) {
  dir_.WriteFile("TESSLIN.LOG", "earlier run\r\n");
  Log log(env_, dir_.Path("TESSLIN.LOG"), "V1.27 DOS");
  log.LogLine(LogLevel::kRun, "Ready.");
  EXPECT_EQ(dir_.ReadFile("TESSLIN.LOG"),
            "earlier run\r\n* 05 Jan 14:03:07 TSLIN Ready.\r\n");
}

TEST_F(LogTest, LogOfAnotherLetterCaseIsTheSameLog) {
  // Where letter case does not count, both names would open one file, and the last check below
  // would find the log instead of nothing.
  TESSLINE_POSIX_ONLY(PosixNeed::kCaseSensitive);
  dir_.WriteFile("tesslin.log", "earlier run\r\n");
  Log log(env_, dir_.Path("TESSLIN.LOG"), "V1.27 DOS");
  log.LogLine(LogLevel::kRun, "Ready.");
  EXPECT_EQ(dir_.ReadFile("tesslin.log"),
            "earlier run\r\n* 05 Jan 14:03:07 TSLIN Ready.\r\n");
  EXPECT_EQ(dir_.ReadFile("TESSLIN.LOG"), "");
}

TEST_F(LogTest, LongTextIsCutWithTheLineInLogAndOnConsole) {
  std::string text;
  // 24 characters of prefix and 240 of text make 264, nine more than a line may have. The running
  // alphabet makes a shifted or wrongly cut text differ from the expected one.
  for (int i = 0; i < 240; ++i) text += static_cast<char>('a' + i % 26);
  Log log(env_, dir_.Path("TESSLIN.LOG"), "V1.27 DOS");
  log.LogLine(LogLevel::kInfo, text);

  // 255 - 24 = 231 characters of text remain. The console text is taken from the line after the
  // cut, so it ends at the same character.
  const std::string kept = text.substr(0, 231);
  EXPECT_EQ(
      dir_.ReadFile("TESSLIN.LOG"),
      std::string(kDosHeader) + "\r\n# 05 Jan 14:03:07 TSLIN " + kept + "\r\n");
  EXPECT_EQ(ConsoleText(), kept + "\n");
}

TEST_F(LogTest, LeadingBlanksStayInTheLogButNotOnTheConsole) {
  // An empty file still counts as an existing log, hence no header in the expected text.
  dir_.WriteFile("TESSLIN.LOG", "");
  Log log(env_, dir_.Path("TESSLIN.LOG"), "V1.27 DOS");
  log.LogLine(LogLevel::kError, "   indented");
  EXPECT_EQ(dir_.ReadFile("TESSLIN.LOG"),
            "- 05 Jan 14:03:07 TSLIN    indented\r\n");
  EXPECT_EQ(ConsoleText(), "indented\n");
}

TEST_F(LogTest, UnwritableLogLosesTheLineButTheConsoleShowsIt) {
  Log log(env_, dir_.Path("missing/TESSLIN.LOG"), "V1.27 DOS");
  log.LogLine(LogLevel::kRun, "Start, Tessaline V1.27 DOS");
  // After a failed open the target stays unknown, so this line tries the file anew; it too is lost
  // in the file and shown on the console.
  log.LogLine(LogLevel::kRun, "Ready.");
  EXPECT_EQ(dir_.ReadFile("missing/TESSLIN.LOG"), "");
  EXPECT_EQ(ConsoleText(), "Start, Tessaline V1.27 DOS\nReady.\n");
}

TEST_F(LogTest, LogWithoutAPathTouchesNoFile) {
  FaultyFileSystem files(RealFiles());
  // Log reaches files through the environment, so the recording file system has to be in place
  // before the first line. An empty list of operations then shows that not even the lookup of the
  // log's name took place.
  env_.fileSystem = &files;
  Log log(env_, "", "V1.27 DOS");
  log.LogLine(LogLevel::kWarning, "UPDATE not set.");
  log.LogLine(LogLevel::kEmpty, "");
  log.LogLine(LogLevel::kRun, "Ready.");
  EXPECT_TRUE(files.operations().empty());
  EXPECT_EQ(ConsoleText(), "UPDATE not set.\nReady.\n");
}

TEST_F(LogTest, LineTakesTheClockOfTheMomentItIsWritten) {
  dir_.WriteFile("TESSLIN.LOG", "");
  Log log(env_, dir_.Path("TESSLIN.LOG"), "V1.27 DOS");
  log.LogLine(LogLevel::kRun, "a");
  // Changed after the Log was built: the clock is read in each LogLine call, not in the
  // constructor.
  env_.now = LocalTime{1998, 12, 31, 23, 59, 59, 0};
  log.LogLine(LogLevel::kRun, "b");
  EXPECT_EQ(dir_.ReadFile("TESSLIN.LOG"),
            "* 05 Jan 14:03:07 TSLIN a\r\n"
            "* 31 Dec 23:59:59 TSLIN b\r\n");
}

TEST_F(LogTest, AFailureOnALongPathKeepsItsReasonInTheLine) {
  const std::string reason = ": " + ErrorText(ENOENT);
  const std::string shortPath = "/in/BOSS.PNT";
  // 4 + 300 + 4 = 308 characters, more than the 231 a line has for its whole text. With the lead
  // of 19 characters, a reason of 27 and the three dots, 231 - 49 = 182 characters of the path are
  // kept, 91 from each end.
  const std::string longPath = "/in/" + std::string(300, 'x') + ".PNT";
  struct Case {
    std::string path;
    bool elided;
  };
  for (const Case& c : {Case{shortPath, false}, Case{longPath, true}}) {
    SCOPED_TRACE(c.path.size());
    const std::string text = FailureText("Cannot read update ", c.path, ENOENT);
    if (!c.elided) {
      EXPECT_EQ(text, "Cannot read update " + c.path + reason);
      continue;
    }
    EXPECT_EQ(text.rfind("Cannot read update /in/xx", 0), 0u);
    // The cut falls within the run of x, so there is an x on both sides of the dots.
    EXPECT_NE(text.find("x...x"), std::string::npos);
    // The 4 is the length of ".PNT": the end of the path must stand directly before the reason.
    EXPECT_EQ(text.substr(text.size() - 4 - reason.size()), ".PNT" + reason);
    // The whole line, marker, date and time included, fits.
    Log log(env_, dir_.Path("TESSLIN.LOG"), "V1.27 DOS");
    log.LogLine(LogLevel::kWarning, text);
    const std::string logged = dir_.ReadFile("TESSLIN.LOG");
    // The line end right after the reason proves that LogLine cut nothing off: a shortened text
    // fills the 231 characters exactly.
    EXPECT_NE(logged.find(".PNT" + reason + "\r\n"), std::string::npos);
  }
}

TEST(LogTextTest, DateAndTimeTexts) {
  struct Case {
    LocalTime time;
    std::string date;
    std::string clock;
  };
  // The single digits check the leading zeros; the blank in the date comes from aligning the month
  // in four columns. The last field, 99 in one case, must not change the texts.
  const Case cases[] = {
      {{1998, 1, 5, 14, 3, 7, 0}, "05 Jan", "14:03:07"},
      {{2024, 5, 31, 0, 0, 0, 99}, "31 May", "00:00:00"},
      {{1999, 9, 9, 9, 9, 9, 0}, "09 Sep", "09:09:09"},
      {{2000, 12, 1, 23, 59, 59, 0}, "01 Dec", "23:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(DateText(c.time), c.date);
    EXPECT_EQ(TimeText(c.time), c.clock);
  }
}

}  // namespace
}  // namespace tess
