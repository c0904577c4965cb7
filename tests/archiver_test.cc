// Packing and pointdiffs as a keeper's compile run makes them: the real
// executables with -A and -D in a scratch home, packing with a real zip, a
// real lha (which keeps paths) and a recording stand-in archiver.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "compile/publication_day.h"
#include "context/settings.h"
#include "e2e_support.h"
#include "listfile/list_header.h"
#include "log_entries.h"
#include "platform/env.h"
#include "platform/path.h"
#include "testing/crlf_text.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"
#include "util/text.h"

namespace tess::e2e {
namespace {

using Strings = std::vector<std::string>;

// Quotes a word for /bin/sh.
std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting opened again: it's becomes 'it'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Compares whole entries; a line that only contains the text does not count.
bool HasEntry(const Strings& lines, const std::string& line) {
  for (const std::string& entry : lines) {
    if (entry == line) return true;
  }
  return false;
}

class ArchiverRunTest : public ::testing::Test {
 protected:
  ArchiverRunTest()
      : day_(ComputePublicationDay(Env::Default().Now(), kNoPublishDay)),
        listDir_(home_.Path("plist/")) {}

  // The configuration of a keeper with both lists and both pointdiffs;
  // `archiverLines` are added as they stand.
  void Configure(const Strings& archiverLines) {
    // The directories are given without a slash at the end, whereas listDir_ has one so that a
    // file name can be appended.
    Strings lines = {"UPDATE " + home_.Path("upd"),
                     "WASTE " + home_.Path("waste"),
                     "PNTLIST " + home_.Path("plist"),
                     "PLIST3D PNTLST3D",
                     "PLIST4D PNTLST4D",
                     "PDIFF3D PNTDIF3D",
                     "PDIFF4D PNTDIF4D",
                     "NAME TESTNET",
                     "ZONE 2"};
    lines.insert(lines.end(), archiverLines.begin(), archiverLines.end());
    home_.WriteFile("TESSLIN.CFG", CrLf(lines));
  }

  // Last week's lists, for the pointdiffs (on the first days of a year
  // they are last year's).
  void WriteOlderLists() {
    // Until this has run, olderHeader_ is empty; the test of the pointdiffs compares with it.
    const PublicationDay older = DaysBefore(day_, 7);
    previousDayText_ = older.dayText;
    olderHeader_ = HeaderLine("TESTNET", older.Date(), older.dayText,
                              Language::kEnglish, 0);
    // The header is the first line of the list. The pointdiff is expected to open with that same
    // line, followed by D1 and A1, which replace one line by one other.
    for (const char* base : {"PNTLST3D", "PNTLST4D"}) {
      home_.WriteFile(
          "plist/" + std::string(base) + "." + previousDayText_,
          CrLf({olderHeader_, ";", ";S Pointlist compiled long ago."}));
    }
  }

  // A stand-in archiver at home + `name`: appends its arguments, each in
  // brackets, as one line to home + `record` and ends with `exitCode`.
  std::string WriteFakeArchiver(const std::string& name, int exitCode,
                                const std::string& record = "calls.txt") {
    const std::string path = home_.Path(name);
    // The quoted "$@" keeps every argument whole and the brackets show where each one ends, so a
    // stray empty argument would appear as []. The loop writes no line end; the echo behind it
    // closes the line of this call. Both append, so the calls of a run stand in order and an old
    // record must be removed before it is used afresh.
    home_.WriteFile(name,
                    "#!/bin/sh\n"
                    "for a in \"$@\"; do printf '[%s]' \"$a\"; done >> " +
                        ShellQuote(home_.Path(record)) +
                        "\n"
                        "echo >> " +
                        ShellQuote(home_.Path(record)) +
                        "\n"
                        "exit " +
                        std::to_string(exitCode) + "\n");
    // A newly written file is normally not executable, and the script could not be started without
    // this.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }

  CommandResult Run(const Strings& arguments,
                    const char* executable = TESSLIN_EXE,
                    const Strings& extraEnvironment = {}) {
    // TESSLIN names the scratch home, where Configure put TESSLIN.CFG and Log looks for
    // TESSLIN.LOG.
    Strings environment = {"TESSLIN=" + home_.path()};
    environment.insert(environment.end(), extraEnvironment.begin(),
                       extraEnvironment.end());
    return RunCommand(home_.path(), environment, executable, arguments);
  }

  Strings Log() { return LogEntries(home_.ReadFile("TESSLIN.LOG")); }
  Strings RecordedCalls(const std::string& record = "calls.txt") {
    Strings calls;
    const std::string text = home_.ReadFile(record);
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find('\n', start);
      calls.push_back(text.substr(start, end - start));
      // Without this break a last line with no line end would never finish: npos + 1 wraps to 0
      // and the loop would start again at the front. A text that ends in a line end leaves through
      // the loop condition and adds no empty call.
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return calls;
  }
  std::string List(const std::string& base) {
    return listDir_ + base + "." + day_.dayText;
  }
  // The name without its directory, as the archiver gets it and as the archive should hold it.
  std::string Bare(const std::string& base) {
    return base + "." + day_.dayText;
  }
  // The letter takes the place of the first character of the day: day "123" with letter Z gives
  // the ending ".Z23".
  std::string Archive(const std::string& base, char letter) {
    return listDir_ + base + "." + letter + day_.dayText.substr(1);
  }

  ScopedTempDir home_;
  PublicationDay day_;
  std::string listDir_;
  std::string previousDayText_;
  std::string olderHeader_;
};

TEST_F(ArchiverRunTest, ZipPacksEachListAndPointdiff) {
  TESSLINE_REQUIRE_TOOL("zip");
  TESSLINE_REQUIRE_TOOL("unzip");
  WriteOlderLists();
  // Without -j: the archive holds bare names all the same.
  Configure({"ARC_CMD zip", "ARC_EXT Z"});

  const CommandResult result = Run({"-A", "-D"});
  ASSERT_EQ(result.exitCode, 0) << result.output;

  const Strings log = Log();
  for (const char* base : {"PNTLST3D", "PNTLST4D", "PNTDIF3D", "PNTDIF4D"}) {
    SCOPED_TRACE(base);
    const std::string file = List(base);
    const std::string archive = Archive(base, 'Z');
    ASSERT_TRUE(PathExists(file));
    const std::string what =
        StartsWith(base, "PNTLST") ? "pointlist " : "pointdiff ";
    EXPECT_TRUE(HasEntry(
        log, "# Packing " + what + archive + " with defined archiver."));

    // With -Z1 unzip prints only the names, one to a line. Output equal to one bare name therefore
    // shows both that the archive has a single member and that no path was stored.
    const CommandResult listing =
        RunCommand(home_.path(), {}, "unzip", {"-Z1", archive});
    EXPECT_EQ(listing.exitCode, 0) << listing.output;
    EXPECT_EQ(listing.output, BaseName(file) + "\n");
    // With -p unzip writes just the member's bytes, so the comparison covers the CRLF line ends
    // too.
    const CommandResult content =
        RunCommand(home_.path(), {}, "unzip", {"-p", archive});
    EXPECT_EQ(content.output, home_.ReadFile("plist/" + BaseName(file)));
  }
  EXPECT_TRUE(HasEntry(log, "# Creating 3D-pointdiff."));
  EXPECT_TRUE(HasEntry(log, "# Creating 4D-pointdiff."));
  // The pointdiff turns the older list into the new one.
  EXPECT_TRUE(StartsWith(home_.ReadFile("plist/PNTDIF3D." + day_.dayText),
                         olderHeader_ + "\r\nD1\r\nA1\r\n;A "
                                        "TESTNET Pointlist for "));
  // Each packing reports its exit code once, and two lists and two pointdiffs make four.
  size_t exitCodes = 0;
  for (size_t at = result.output.find("(rc=0)\n"); at != std::string::npos;
       at = result.output.find("(rc=0)\n", at + 1)) {
    ++exitCodes;
  }
  EXPECT_EQ(exitCodes, 4u) << result.output;
}

TEST_F(ArchiverRunTest, ArchiverGetsParametersArchiveAndFileAsArguments) {
  TESSLINE_POSIX_ONLY(PosixNeed::kShell);
  // A bare program name is found on PATH.
  WriteFakeArchiver("bin/fakearc", 3);
  // The extra blanks, also the one at the end, must not turn into empty arguments, and the small q
  // must come out as a capital in the archive's name.
  Configure({"ARC_CMD fakearc  -a   -m5 ", "ARC_EXT q"});

  const char* path = std::getenv("PATH");
  const CommandResult result =
      Run({"-A"}, TESSLIN_EXE,
          {"PATH=" + home_.Path("bin") + ":" + (path != nullptr ? path : "")});
  ASSERT_EQ(result.exitCode, 0) << result.output;

  // The archive comes with its directory but the list by name alone, which only leads to the file
  // when the archiver runs in the list directory.
  EXPECT_EQ(RecordedCalls(), (Strings{"[-a][-m5][" + Archive("PNTLST3D", 'Q') +
                                          "][" + Bare("PNTLST3D") + "]",
                                      "[-a][-m5][" + Archive("PNTLST4D", 'Q') +
                                          "][" + Bare("PNTLST4D") + "]"}));
  const std::string packing3D = "Packing pointlist " +
                                Archive("PNTLST3D", 'Q') +
                                " with defined archiver.\n(rc=3)\n";
  const std::string packing4D = "Packing pointlist " +
                                Archive("PNTLST4D", 'Q') +
                                " with defined archiver.\n(rc=3)\n";
  // Searched as one piece: nothing may stand between the two packings, and one blank line follows
  // the second. The archiver's exit code 3 is shown but does not become that of the run.
  EXPECT_NE(result.output.find(packing3D + packing4D + "\n"), std::string::npos)
      << result.output;
  // The exit code belongs to the screen output alone and must not reach the log.
  for (const std::string& entry : Log()) {
    EXPECT_EQ(entry.find("rc="), std::string::npos) << entry;
  }
}

// lha stores the path it is given.  With list and archive directories
// relative to the run's current directory, the archiver still finds the
// list, the archive lands where configured, and holds the name alone.
TEST_F(ArchiverRunTest, PathKeepingArchiverStoresBareNames) {
  TESSLINE_REQUIRE_TOOL("lha");
  // Written out here because Configure takes its directories from home_.Path and sets no ARCLIST.
  // Lists and archives get separate directories, so an archive left beside its list would not be
  // found.
  home_.WriteFile(
      "TESSLIN.CFG",
      CrLf({"UPDATE upd", "WASTE waste", "PNTLIST plist/week",
            "ARCLIST plist/arc", "PLIST3D PNTLST3D", "PLIST4D PNTLST4D",
            "NAME TESTNET", "ZONE 2", "ARC_CMD lha a", "ARC_EXT L"}));

  const CommandResult result = Run({"-A"});
  ASSERT_EQ(result.exitCode, 0) << result.output;

  for (const char* base : {"PNTLST3D", "PNTLST4D"}) {
    SCOPED_TRACE(base);
    const std::string archive =
        "plist/arc/" + std::string(base) + ".L" + day_.dayText.substr(1);
    ASSERT_TRUE(PathExists(home_.Path(archive))) << result.output;
    const CommandResult listing =
        RunCommand(home_.path(), {}, "lha", {"lq", archive});
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    // One member; the name is the last field of its line.
    const std::string line =
        listing.output.substr(0, listing.output.find_last_not_of('\n') + 1);
    // The line ends at the end are already cut off, so one that is left would mean a second
    // member.
    ASSERT_EQ(line.find('\n'), std::string::npos) << listing.output;
    // Had the path been stored, this last field would read "plist/week/" and the name, and the
    // comparison would fail.
    EXPECT_EQ(line.substr(line.rfind(' ') + 1), Bare(base));
  }
}

// The test run looks for the program as the start would and shows the
// same outcome; it starts nothing.
TEST_F(ArchiverRunTest, ProgramThatCannotBeStartedShows127) {
  // Each executable is tried once with a real start and once with -T, and the program is given
  // both by path and by bare name, since the two are looked up differently.
  const struct {
    const char* executable;
    std::string program;
    Strings arguments;
  } kCases[] = {
      {TESSLIN_EXE, home_.Path("no-such-archiver"), {"-A"}},
      {TESSLIN2_EXE, "tesslin-no-such-archiver", {"-A"}},
      {TESSLIN_EXE, "tesslin-no-such-archiver", {"-T", "-A"}},
      {TESSLIN2_EXE, home_.Path("no-such-archiver"), {"-T", "-A"}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.program + " " + test.arguments[0]);
    // Each build reads its own pair of keywords, so setting both lets one configuration serve
    // either executable.
    Configure({"ARC_CMD " + test.program + " -a", "ARC_EXT Z",
               "OS2_ARC_CMD " + test.program + " -a", "OS2_ARC_EXT Z"});
    const CommandResult result = Run(test.arguments, test.executable);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find(" with defined archiver.\n(rc=127)\n\n"),
              std::string::npos)
        << result.output;
    // The run must reach its normal end although nothing could be packed.
    EXPECT_TRUE(HasEntry(Log(), "* Ready."));
  }
}

TEST_F(ArchiverRunTest, WithoutOlderListOnlyTheListsArePacked) {
  TESSLINE_POSIX_ONLY(PosixNeed::kShell);
  const std::string archiver = WriteFakeArchiver("fakearc", 0);
  Configure({"ARC_CMD " + archiver, "ARC_EXT Z"});
  // A work file and an archive of another day are no older lists.
  home_.WriteFile("plist/PNTLST3D.$$$", "stale\r\n");
  home_.WriteFile("plist/PNTLST3D.Z01", "not a list");

  const CommandResult result = Run({"-A", "-D"});
  ASSERT_EQ(result.exitCode, 0) << result.output;

  // Compares the complete record, so a further call for a pointdiff would fail here as well.
  EXPECT_EQ(
      RecordedCalls(),
      (Strings{
          "[" + Archive("PNTLST3D", 'Z') + "][" + Bare("PNTLST3D") + "]",
          "[" + Archive("PNTLST4D", 'Z') + "][" + Bare("PNTLST4D") + "]"}));
  for (const std::string& entry : Log()) {
    EXPECT_EQ(entry.find("pointdiff"), std::string::npos) << entry;
  }
  EXPECT_FALSE(PathExists(List("PNTDIF3D")));
  EXPECT_FALSE(PathExists(List("PNTDIF4D")));
}

TEST_F(ArchiverRunTest, EachBuildStartsItsOwnArchiver) {
  TESSLINE_POSIX_ONLY(PosixNeed::kShell);
  struct Build {
    const char* executable;
    const char* record;
    const char* otherRecord;
    const char* parameter;
    char letter;
  };
  const Build builds[] = {{TESSLIN_EXE, "dos.txt", "os2.txt", "-d", 'D'},
                          {TESSLIN2_EXE, "os2.txt", "dos.txt", "-o", 'O'}};
  // Both archivers are configured at once, each with its own record, parameter and extension, so a
  // build that took the wrong one would show in every part of the call.
  Configure({"ARC_CMD " + WriteFakeArchiver("dosarc", 0, "dos.txt") + " -d",
             "ARC_EXT d",
             "OS2_ARC_CMD " + WriteFakeArchiver("os2arc", 0, "os2.txt") + " -o",
             "OS2_ARC_EXT o"});
  for (const Build& build : builds) {
    SCOPED_TRACE(build.executable);
    std::filesystem::remove(home_.Path("dos.txt"));
    std::filesystem::remove(home_.Path("os2.txt"));
    const CommandResult result = Run({"-A"}, build.executable);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const Strings calls = RecordedCalls(build.record);
    // Must stop the test when it fails, because calls[0] is read next. Two calls are expected, one
    // for each list.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "[" + std::string(build.parameter) + "][" +
                            Archive("PNTLST3D", build.letter) + "][" +
                            Bare("PNTLST3D") + "]");
    EXPECT_FALSE(PathExists(home_.Path(build.otherRecord)));
  }
}

}  // namespace
}  // namespace tess::e2e
