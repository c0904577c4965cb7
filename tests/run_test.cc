// The two executables as a script or scheduler starts them: exit codes,
// the log and the busy file in a scratch home directory named by TESSLIN.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "log_entries.h"
#include "platform/child_process.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"

namespace tess::e2e {
namespace {

using Entries = std::vector<std::string>;

// Starts the built programs as real child processes in a scratch home and checks the exit code,
// the captured output and the files left behind. The table of builds pairs each executable with
// the log header and start entry it must write; tests of one build use the first row. The fixture
// makes the home both the current directory and the value of TESSLIN, so relative names resolve
// there. Where a test needs a limit or a second process beside the program, it starts the program
// through a shell or handles the child itself.
struct Build {
  const char* executable;
  std::string header;
  std::string startLine;
};

// The order matters: kBuilds[0] must describe TESSLIN_EXE, the default of RunTest::Run, because
// tests that use the default compare with its header and start entry.
const Build kBuilds[] = {
    {TESSLIN_EXE, "Tessaline V1.27 DOS - Pointlist-Utility - Logfile",
     "* Start, Tessaline V1.27 DOS"},
    {TESSLIN2_EXE, "Tessaline V1.27 OS/2 - Pointlist-Utility - Logfile",
     "* Start, Tessaline V1.27 OS/2"},
};

class RunTest : public ::testing::Test {
 protected:
  // The home starts out empty, without even a configuration, so a test that expects a normal run
  // has to write TESSLIN.CFG first.
  CommandResult Run(const std::vector<std::string>& arguments,
                    const char* executable = TESSLIN_EXE) {
    return RunCommand(home_.path(), {"TESSLIN=" + home_.path()}, executable,
                      arguments);
  }
  Entries Log() { return LogEntries(home_.ReadFile("TESSLIN.LOG")); }

  ScopedTempDir home_;
};

TEST_F(RunTest, UsageScreen) {
  for (const Build& build : kBuilds) {
    SCOPED_TRACE(build.executable);
    // No configuration exists here, so exit code 0 instead of 99 shows that help is answered
    // before the configuration is looked for.
    const CommandResult result = Run({"-N", "-?"}, build.executable);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("Usage :"), std::string::npos);
    EXPECT_NE(result.output.find(" TESSLIN [-C<myconfig.cfg>] [-L<mylog.log>] "
                                 "[-N] [-A] [-I] [-D] [-W<sec>]"),
              std::string::npos);
    EXPECT_FALSE(PathExists(home_.Path("TESSLIN.LOG")));
    EXPECT_FALSE(PathExists(home_.Path("TESSLIN.BSY")));
  }
}

TEST_F(RunTest, MissingConfiguration) {
  const CommandResult result = Run({});
  // The codes are written as plain numbers in these tests because scripts depend on the values,
  // not on the names used in the source.
  EXPECT_EQ(result.exitCode, 99);
  EXPECT_EQ(Log(), (Entries{kBuilds[0].header, "",
                            "! Error : config file " +
                                home_.Path("TESSLIN.CFG") + " not found ...",
                            "* Ready."}));
  EXPECT_NE(result.output.find("Error : config file"), std::string::npos);
  EXPECT_FALSE(PathExists(home_.Path("TESSLIN.BSY")));
}

TEST_F(RunTest, EmptyRunOfEachBuild) {
  for (const Build& build : kBuilds) {
    SCOPED_TRACE(build.executable);
    // A home for each build, so that each log begins with the header of the build that made it. In
    // a shared one the second program would append to the log of the first.
    ScopedTempDir home;
    home.WriteFile("TESSLIN.CFG", "");
    const CommandResult result = RunCommand(
        home.path(), {"TESSLIN=" + home.path()}, build.executable, {});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string log = home.ReadFile("TESSLIN.LOG");
    EXPECT_EQ(LogEntries(log),
              (Entries{build.header, "", build.startLine,
                       "+ Looking for updates.", "* Ready.", ""}));
    // Marker, date, time and tag in front of every text.
    EXPECT_TRUE(std::regex_search(
        log, std::regex("\r\n\\* [0-3][0-9] [A-Z][a-z][a-z] [0-2][0-9]:[0-5]"
                        "[0-9]:[0-5][0-9] TSLIN Start, Tessaline V1\\.27 ")));
    // The console shows the text without its marker, so the leading "* " is cut off before
    // searching.
    EXPECT_NE(result.output.find(build.startLine.substr(2)), std::string::npos);
    EXPECT_FALSE(PathExists(home.Path("TESSLIN.BSY")));
  }
}

TEST_F(RunTest, MissingDirectoriesAreCreatedRelativeToTheCurrentDirectory) {
  TESSLINE_POSIX_ONLY(PosixNeed::kSlashSeparator);
  // The directory "points" does not exist either, so its missing parent has to be made along with
  // "points/upd".
  home_.WriteFile("TESSLIN.CFG",
                  "UPDATE points/upd\r\n"
                  "PNTLIST lists\r\n"
                  "WASTE points/waste\r\n");
  EXPECT_EQ(Run({}).exitCode, 0);
  EXPECT_TRUE(IsDirectory(home_.Path("points/upd")));
  EXPECT_TRUE(IsDirectory(home_.Path("lists")));
  EXPECT_TRUE(IsDirectory(home_.Path("points/waste")));
  // The directories are reported before the start entry, which means they are made before the run
  // proper begins. The names appear with a closing separator that the configuration does not have.
  EXPECT_EQ(Log(), (Entries{kBuilds[0].header, "",
                            "! Directory points/upd/ not found, creating ...",
                            "! Directory points/upd/ not found, creating ...",
                            "! Directory lists/ not found, creating ...",
                            "! Directory points/waste/ not found, creating ...",
                            kBuilds[0].startLine, "+ Looking for updates.",
                            "* Ready.", ""}));
}

TEST_F(RunTest, GermanTexts) {
  home_.WriteFile("TESSLIN.CFG", "LANGUAGE 1\r\n");
  const CommandResult result = Run({});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Log(), (Entries{kBuilds[0].header, "", kBuilds[0].startLine,
                            "+ Suche nach Updates.", "* Fertig.", ""}));
  EXPECT_NE(result.output.find("Fertig."), std::string::npos);
}

TEST_F(RunTest, AnotherCopyActive) {
  home_.WriteFile("TESSLIN.CFG", "");
  home_.WriteFile("TESSLIN.BSY", "");
  // A wait of zero seconds must end like no wait at all, and the option letter may be in either
  // case.
  const std::vector<std::string> argumentSets[] = {{}, {"-W0"}, {"-w0"}};
  for (const std::vector<std::string>& arguments : argumentSets) {
    SCOPED_TRACE(arguments.empty() ? "no -W" : arguments[0]);
    // Each round compares a whole log, so the entries of the round before must go. The busy file
    // is left in place, since the program must not remove it and the next round needs it.
    std::filesystem::remove(home_.Path("TESSLIN.LOG"));
    const CommandResult result = Run(arguments);
    EXPECT_EQ(result.exitCode, 9);
    EXPECT_EQ(Log(), (Entries{kBuilds[0].header, "", kBuilds[0].startLine,
                              "! Another copy of Tessaline is currently "
                              "active !",
                              "* Ready.", ""}));
    EXPECT_TRUE(PathExists(home_.Path("TESSLIN.BSY")));
  }
}

// The argument after the script becomes "$0", which passes the path of the program to the shell
// without quoting it inside the script. The exec replaces the shell, so the exit code is the
// program's own, while the background part goes on and removes the file. The limit of ten seconds
// leaves ample room for the one second needed.
TEST_F(RunTest, WaitsUntilTheOtherCopyHasEnded) {
  TESSLINE_POSIX_ONLY(PosixNeed::kShell);
  home_.WriteFile("TESSLIN.CFG", "");
  home_.WriteFile("TESSLIN.BSY", "");
  // The other copy ends a second after this one has started waiting.
  const CommandResult result = RunCommand(
      home_.path(), {"TESSLIN=" + home_.path()}, "/bin/sh",
      {"-c", "(sleep 1; rm -f TESSLIN.BSY) & exec \"$0\" -W10", TESSLIN_EXE});
  // If the wait had run out, the code would be 9.
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(Log(), (Entries{kBuilds[0].header, "", kBuilds[0].startLine,
                            "! Another copy of Tessaline is currently active !",
                            "+ Looking for updates.", "* Ready.", ""}));
  EXPECT_NE(result.output.find("Waiting"), std::string::npos);
  EXPECT_FALSE(PathExists(home_.Path("TESSLIN.BSY")));
}

TEST_F(RunTest, AFileSizeLimitFailsWritesButNotTheRun) {
  TESSLINE_POSIX_ONLY(PosixNeed::kShell);
  // Lists of some 20 KB under a limit of 8 KB: every write past it fails,
  // and the run reports it and ends as usual.
  std::filesystem::copy(TESSLINE_SOURCE_DIR "/examples/home", home_.path(),
                        std::filesystem::copy_options::recursive);
  std::string prolog;
  // Each line has 23 bytes, so the prolog comes to 9200 bytes. That is more than the 8192 allowed,
  // and a list that includes it cannot be written in full.
  for (int i = 0; i < 400; ++i) prolog += ";S A long prolog line\r\n";
  home_.WriteFile("prolog.txt", prolog);
  const CommandResult result =
      RunCommand(home_.path(), {"TESSLIN=" + home_.path()}, "/bin/sh",
                 {"-c", "ulimit -f 16 && exec \"$0\" -N", TESSLIN_EXE});
  // The limit is set in the shell and inherited by the program; the test itself is not bound by
  // it. Passing a file size limit raises a signal that ends a process by default, so exit code 0
  // also shows that the program survives it.
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_FALSE(PathExists(home_.Path("TESSLIN.BSY")));
  const Entries log = Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "* Ready."), log.end());
  // Some entry must begin with this text; what follows it is left open.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.rfind("! List not published: ", 0) == 0;
  }));
  // A failed write must not leave its temporary file among the lists.
  EXPECT_TRUE(FindMatching(home_.Path("lists/.tesslin-*")).empty());
}

TEST_F(RunTest, AConsoleReaderThatWentAwayChangesNothing) {
  // As in `tesslin -N | head -1`: the console is only an echo of the log.
  home_.CopyIn(TESSLINE_SOURCE_DIR "/examples/home");
  ChildProcess child;
  // Started directly instead of through RunCommand, which collects the output and would thus be a
  // reader. Writing to a pipe without one raises a signal that ends a process by default.
  ASSERT_EQ(child.Start(TESSLIN_EXE, {"-N"}, {"TESSLIN=" + home_.path()},
                        home_.path(), std::string(kNoReaderOutput)),
            0);
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_FALSE(PathExists(home_.Path("TESSLIN.BSY")));
  const Entries log = Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "* Ready."), log.end());
  // The log alone could be complete without any work done, so the lists are checked as well.
  EXPECT_FALSE(FindMatching(home_.Path("lists/*")).empty());
}

}  // namespace
}  // namespace tess::e2e
