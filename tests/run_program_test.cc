// The run as a whole, in this process with a fake clock and console: the
// start screen, the home directory, the exit codes and the busy file with
// its waiting, which would take real seconds with the executables.

#include "run/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "log_entries.h"
#include "platform/child_process.h"
#include "platform/path.h"
#include "platform/process.h"
#include "run/busy_file.h"
#include "testing/fake_env.h"
#include "testing/faulty_file_system.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

using e2e::LogEntries;
using Entries = std::vector<std::string>;

// Runs RunProgram against a FakeEnv and a temporary home directory, then compares what is left
// behind: the exit code, the log entries, the recorded console calls, the pauses asked for and the
// busy file. The fixture points TESSLIN at the home and supplies a configuration, so a test
// changes only what it is about before calling Run. Pauses are recorded instead of slept, and the
// onSleep hook or an overridden Now lets the surroundings change in the middle of a run. Runs in
// one home append to the same log, so a test that runs twice must allow for the earlier entries or
// remove the file.
constexpr char kDosHeader[] =
    "Tessaline V1.27 DOS - Pointlist-Utility - Logfile";

class RunProgramTest : public ::testing::Test {
 protected:
  // The configuration holds just a comment line, which is enough for a run to succeed. Without the
  // file each run would end with kExitNoConfiguration, so tests of that case use a fresh directory
  // instead of home_.
  RunProgramTest() {
    env_.variables["TESSLIN"] = home_.path();
    home_.WriteFile("TESSLIN.CFG", "; nothing configured\r\n");
  }

  // Uses the fixture's env_. Tests that need an environment of their own call RunProgram directly
  // and still work in home_.
  int Run(const std::vector<std::string>& arguments,
          Flavour flavour = Flavour::kDos) {
    return RunProgram(flavour, arguments, env_);
  }
  // The entries come without date, time and tag, so they can be compared as fixed text. A complete
  // run ends with an empty entry, which is why "* Ready." is usually the last but one.
  Entries Log() { return LogEntries(home_.ReadFile("TESSLIN.LOG")); }
  const std::vector<std::string>& Calls() {
    return env_.recording_console().calls();
  }
  // The numbers of the wait display, in the order drawn.
  std::vector<std::string> Countdown() {
    // The number is drawn at column 9 of row 10, behind "Waiting" at column 1. What follows the
    // prefix, less the closing bracket, is the number: "WriteAt(9,10,12,5)" has 18 characters and
    // the prefix 16, so one character, "5", is taken.
    std::vector<std::string> numbers;
    const std::string prefix = "WriteAt(9,10,12,";
    for (const std::string& call : Calls()) {
      if (call.rfind(prefix, 0) == 0) {
        numbers.push_back(
            call.substr(prefix.size(), call.size() - prefix.size() - 1));
      }
    }
    return numbers;
  }
  // Looks for the exact text of a call anywhere in the recording; its position does not matter.
  // Tests that care about order compare a range of Calls() instead.
  bool CallMade(const std::string& call) {
    return std::find(Calls().begin(), Calls().end(), call) != Calls().end();
  }

  FakeEnv env_;
  ScopedTempDir home_;
};

TEST_F(RunProgramTest, NormalRun) {
  EXPECT_EQ(Run({}), kExitOk);

  // A new log starts with the header and an empty line, followed by the entries of the run, which
  // end with another empty line.
  EXPECT_EQ(Log(), (Entries{kDosHeader, "", "* Start, Tessaline V1.27 DOS",
                            "+ Looking for updates.", "* Ready.", ""}));
  EXPECT_FALSE(PathExists(home_.Path("TESSLIN.BSY")));
  // The console shows the texts without the "*" and "+" markers of the log, and without the log's
  // header. The gap in the first line comes from placing the second text at column 49.
  EXPECT_EQ(env_.recording_console().text(),
            "Tessaline V1.27 DOS                             "
            "Pointlist-Utility\n"
            "(C) The Tessaline authors - free software\n"
            "\n"
            "\n"
            "\n"
            "Start, Tessaline V1.27 DOS\n"
            "\n"
            "Looking for updates.\n"
            "Ready.\n"
            "\n");
  // Only the opening calls are compared in order, so that the title is known to be drawn on a
  // cleared screen before anything else.
  const Entries start(Calls().begin(), Calls().begin() + 5);
  EXPECT_EQ(start, (Entries{"Clear()", "WriteAt(1,1,15,Tessaline V1.27 DOS)",
                            "WriteAt(49,1,11,Pointlist-Utility)",
                            "WriteAt(1,2,14,(C) The Tessaline authors - free "
                            "software)",
                            "WriteAt(1,4,7,)"}));
  EXPECT_TRUE(CallMade("WriteAt(1,6,7,)"));
  EXPECT_TRUE(env_.sleeps.empty());
}

// The flavour changes the name in three places: the log header, the start entry and the title on
// the screen. The other entries are the same as in NormalRun.
TEST_F(RunProgramTest, Os2FlavourNamesItself) {
  EXPECT_EQ(Run({}, Flavour::kOs2), kExitOk);
  EXPECT_EQ(Log(), (Entries{"Tessaline V1.27 OS/2 - Pointlist-Utility - "
                            "Logfile",
                            "", "* Start, Tessaline V1.27 OS/2",
                            "+ Looking for updates.", "* Ready.", ""}));
  EXPECT_TRUE(CallMade("WriteAt(1,1,15,Tessaline V1.27 OS/2)"));
}

TEST_F(RunProgramTest, SuccessiveRunsAppendToOneLog) {
  EXPECT_EQ(Run({}), kExitOk);
  EXPECT_EQ(Run({}), kExitOk);
  // The header is written only when the log is new. The second run therefore adds four entries to
  // the six of the first.
  EXPECT_EQ(Log(), (Entries{kDosHeader, "", "* Start, Tessaline V1.27 DOS",
                            "+ Looking for updates.", "* Ready.", "",
                            "* Start, Tessaline V1.27 DOS",
                            "+ Looking for updates.", "* Ready.", ""}));
}

TEST_F(RunProgramTest, GermanTexts) {
  home_.WriteFile("TESSLIN.CFG", "LANGUAGE 1\r\n");
  EXPECT_EQ(Run({}), kExitOk);
  EXPECT_EQ(Log(), (Entries{kDosHeader, "", "* Start, Tessaline V1.27 DOS",
                            "+ Suche nach Updates.", "* Fertig.", ""}));

  // The same home is used again, now with a busy file, to show that the warning is translated too.
  // The log already holds the first run, so only the last four entries are compared.
  home_.WriteFile("TESSLIN.BSY", "");
  EXPECT_EQ(Run({}), kExitOtherCopyActive);
  const Entries log = Log();
  EXPECT_EQ(Entries(log.end() - 4, log.end()),
            (Entries{"* Start, Tessaline V1.27 DOS",
                     "! Eine Kopie von Tessaline ist bereits aktiv !",
                     "* Fertig.", ""}));
}

TEST_F(RunProgramTest, HelpShowsTheUsageScreenAndTouchesNothing) {
  // Help is asked for with a dash, a slash or no sign at all, and also behind another option. A
  // valid configuration is present, so a missing log shows that the request ended the run before
  // any work began.
  const std::vector<std::string> requests[] = {{"-?"}, {"-N", "/h"}, {"?"}};
  for (const std::vector<std::string>& arguments : requests) {
    SCOPED_TRACE(arguments.back());
    EXPECT_EQ(Run(arguments), kExitOk);
    EXPECT_TRUE(CallMade("WriteAt(2,4,15,Usage :)"));
    EXPECT_EQ(Calls().back(), "WriteAt(1,21,15,Ready.)");
    EXPECT_FALSE(PathExists(home_.Path("TESSLIN.LOG")));
    EXPECT_FALSE(PathExists(home_.Path("TESSLIN.BSY")));
  }
}

// The error takes the place of the start entry, and the log ends with "* Ready." without the usual
// empty entry. A name given with -c is looked for in the home directory, so the message shows the
// full path there.
TEST_F(RunProgramTest, MissingConfigurationEndsWith99) {
  struct Case {
    std::vector<std::string> arguments;
    std::string configName;
  };
  const Case cases[] = {
      {{}, "TESSLIN.CFG"},
      {{"-cOther.cfg"}, "Other.cfg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configName);
    // A fresh home for each case: home_ already has a TESSLIN.CFG, and a shared log would carry
    // the entries of the case before.
    ScopedTempDir home;
    env_.variables["TESSLIN"] = home.path();
    EXPECT_EQ(Run(c.arguments), kExitNoConfiguration);
    EXPECT_EQ(LogEntries(home.ReadFile("TESSLIN.LOG")),
              (Entries{kDosHeader, "",
                       "! Error : config file " + home.Path(c.configName) +
                           " not found ...",
                       "* Ready."}));
    EXPECT_FALSE(PathExists(home.Path("TESSLIN.BSY")));
  }
  // The overview says so on the console alone.
  ScopedTempDir home;
  env_.variables["TESSLIN"] = home.path();
  // With -S the same failure must leave the directory empty, so not even a log is started. The
  // exit code stays the same as without the option.
  EXPECT_EQ(Run({"-S"}), kExitNoConfiguration);
  EXPECT_TRUE(std::filesystem::is_empty(home.path()));
  const std::string& text = env_.recording_console().text();
  // Only the end of the text is compared, because the same console was used for the runs above.
  EXPECT_TRUE(text.ends_with("Error : config file " + home.Path("TESSLIN.CFG") +
                             " not found ...\n\nReady.\n"))
      << text;
}

// Every file under `root` with its bytes, and every directory.
std::vector<std::string> TreeOf(const std::string& root) {
  // Two of these lists are equal only if no file or directory was added, removed or changed in
  // content. A directory is its path with "/", a file its path, a space and its bytes.
  // Modification times are not part of it.
  std::vector<std::string> tree;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(root)) {
    const std::string path = entry.path().string();
    std::string line = path;
    if (entry.is_directory()) {
      line += "/";
    } else {
      // Binary mode keeps line ends as they are, so a change from CRLF to LF would show up as
      // well.
      std::ifstream in(path, std::ios::binary);
      line += " " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    tree.push_back(line);
  }
  // Directory iteration has no defined order; without sorting, two lists of an unchanged tree
  // could differ.
  std::sort(tree.begin(), tree.end());
  return tree;
}

TEST_F(RunProgramTest, OverviewWritesNothingAndIgnoresTheBusyFile) {
  // Of the directories named here, the waste directory is the one that is never made below, so it
  // is the one reported as not found. The two sources differ on purpose: BOSS.PNT is stored in the
  // update directory, while REGION.PNT waits in the inbound and so counts as never sent.
  home_.WriteFile("TESSLIN.CFG",
                  "ZONE 2\r\n"
                  "UPDATE " +
                      home_.Path("update") +
                      "\r\n"
                      "WASTE " +
                      home_.Path("waste") +
                      "\r\n"
                      "INBOUND " +
                      home_.Path("in") +
                      "\r\n"
                      "NETMAIL " +
                      home_.Path("netmail") +
                      "\r\n"
                      "PNTLIST " +
                      home_.Path("list") +
                      "\r\n"
                      "PLIST3D PTS3D\r\nPLIST4D PTS4D\r\n"
                      "HOST 100 BOSS.PNT\r\n"
                      "REGION 24 REGION.PNT 2:24/0\r\n");
  home_.WriteFile("update/BOSS.PNT",
                  "Host,100,240/1234,Town,Bert_Boss,49-4-4,9600,CM\r\n"
                  ",1,One,Town,Sysop_One,-Unpublished-,9600,MO\r\n");
  // Work a normal run would do: an update to process, a list to compile,
  // a work file left behind to remove.
  home_.WriteFile("in/REGION.PNT",
                  "Region,24,Test_Region,Here,Rita,49-2-2,9600,CM\r\n");
  home_.WriteFile("list/PTS3D.$$$", "left behind");
  // A directory the configuration names and a normal run would make.
  MakeDirectory(home_.Path("netmail"));
  // Another copy is at work: the overview runs beside it.
  home_.WriteFile("TESSLIN.BSY", "other copy");
  // The "Stored" column shows this date. Left alone, the file would carry the real time of the
  // test and the row could not be compared with fixed text.
  ASSERT_EQ(SetModifiedTime(home_.Path("update/BOSS.PNT"),
                            LocalTime{1998, 6, 1, 12, 0, 0, 0}),
            0);
  // Taken after the last change made by the test itself, so that any difference found later comes
  // from the run.
  const std::vector<std::string> before = TreeOf(home_.path());
  // Wraps the real files and keeps a list of the operations. It has to be in place before Run, or
  // the list would miss some of them.
  FaultyFileSystem files(RealFiles());
  env_.fileSystem = &files;

  EXPECT_EQ(Run({"-N", "-s"}), kExitOk);

  EXPECT_EQ(TreeOf(home_.path()), before);
  // Equal trees alone would not reveal a file that was written and then put back or removed. The
  // list of operations does: opening, reading and closing after a read are the only ones accepted.
  for (const std::string& operation : files.operations()) {
    EXPECT_TRUE(operation.starts_with("open ") ||
                operation.starts_with("read ") ||
                operation.starts_with("close-read "))
        << operation;
  }
  // A run that respected the busy file would have waited or ended with kExitOtherCopyActive.
  EXPECT_TRUE(env_.sleeps.empty());
  const std::string& text = env_.recording_console().text();
  // The directory is made in memory alone.
  EXPECT_EQ(text.substr(text.find("Directory ")),
            "Directory " + home_.Path("waste") + DirectorySeparator() +
                " not found, creating ...\n\n"
                // Nothing is stale: no column for the mark.
                "Fake File       Boss       Stored      Days Pts Rejected "
                "Nodelist\n"
                " 100 BOSS.PNT   2:240/1234 01 Jun 1998    4   1 -        "
                "no nodelist\n"
                "  24 REGION.PNT 2:24/0     never sent           -        "
                "no nodelist\n"
                "Sources 2, stored 1, points 1, rejected 0, not listed/Down 0, "
                "stale (*) 0\n");
}

TEST_F(RunProgramTest, ConfigurationAndLogNamedOnTheCommandLine) {
  home_.WriteFile("Sub/My.cfg", "LANGUAGE 1\r\n");
  // The configuration is given relative to the home directory, the log with its full path. The
  // German closing text proves that this file was read and not the TESSLIN.CFG of the fixture,
  // which sets no language.
  EXPECT_EQ(Run({"-CSub/My.cfg", "-L" + home_.Path("Run.log")}), kExitOk);
  EXPECT_FALSE(PathExists(home_.Path("TESSLIN.LOG")));
  const Entries log = LogEntries(home_.ReadFile("Run.log"));
  // The last entry is the empty one, so the closing text stands one before it.
  EXPECT_EQ(log[log.size() - 2], "* Fertig.");
}

TEST_F(RunProgramTest, FilesOfAnotherLetterCaseAreFound) {
  // Where letter case does not matter, both spellings name one file, and the check that
  // TESSLIN.LOG is absent would fail.
  TESSLINE_POSIX_ONLY(PosixNeed::kCaseSensitive);
  std::filesystem::rename(home_.Path("TESSLIN.CFG"), home_.Path("tesslin.cfg"));
  home_.WriteFile("tesslin.cfg", "LANGUAGE 1\r\n");
  home_.WriteFile("tesslin.log", "old\r\n");
  EXPECT_EQ(Run({}), kExitOk);
  // The existing log is continued under its own name. No header is added, since the file was
  // already there.
  EXPECT_EQ(LogEntries(home_.ReadFile("tesslin.log")),
            (Entries{"old", "* Start, Tessaline V1.27 DOS",
                     "+ Suche nach Updates.", "* Fertig.", ""}));
  EXPECT_FALSE(PathExists(home_.Path("TESSLIN.LOG")));
}

TEST_F(RunProgramTest, HomeIsTheProgramDirectoryWithoutTesslinVariable) {
  // home_.path() ends with a separator. It is cut off here so that the run has to join the
  // directory and the file names itself.
  const std::string withoutSlash =
      home_.path().substr(0, home_.path().size() - 1);
  env_.executableDirectory = withoutSlash;
  // An empty variable must count as an unset one, not as a home directory with an empty name.
  for (bool setEmpty : {false, true}) {
    SCOPED_TRACE(setEmpty ? "TESSLIN empty" : "TESSLIN unset");
    env_.variables.erase("TESSLIN");
    if (setEmpty) env_.variables["TESSLIN"] = "";
    // Removed so that each round starts a new log of six entries; appended to the first, the
    // second would make it ten. Removing a file that is not there, as in the first round, is no
    // error.
    std::filesystem::remove(home_.Path("TESSLIN.LOG"));
    EXPECT_EQ(Run({}), kExitOk);
    EXPECT_EQ(Log().size(), 6u);
  }
}

TEST_F(RunProgramTest, BusyFileOfAnotherCopyEndsWith9AndStays) {
  struct Case {
    std::string name;
    bool directory;
  };
  // The content does not identify a running program and the name may be in either case, yet the
  // run must give way each time. A directory of that name blocks it too.
  const Case cases[] = {
      {"TESSLIN.BSY", false},
      {"tesslin.bsy", false},
      {"TESSLIN.BSY", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.directory ? " (directory)" : ""));
    ScopedTempDir home;
    env_.variables["TESSLIN"] = home.path();
    home.WriteFile("TESSLIN.CFG", "");
    if (c.directory) {
      // Writing a file below the name makes the name itself a directory, and one that is not
      // empty.
      home.WriteFile(c.name + "/inside", "");
    } else {
      home.WriteFile(c.name, "other copy");
    }
    EXPECT_EQ(Run({}), kExitOtherCopyActive);
    EXPECT_EQ(LogEntries(home.ReadFile("TESSLIN.LOG")),
              (Entries{kDosHeader, "", "* Start, Tessaline V1.27 DOS",
                       "! Another copy of Tessaline is currently active !",
                       "* Ready.", ""}));
    if (c.directory) {
      EXPECT_TRUE(IsDirectory(home.Path(c.name)));
    } else {
      EXPECT_EQ(home.ReadFile(c.name), "other copy");
    }
    // Without -W there is no waiting at all: the run gives up at the first look.
    EXPECT_TRUE(env_.sleeps.empty());
  }
}

TEST_F(RunProgramTest, WaitingRunsOutWhileTheOtherCopyStays) {
  home_.WriteFile("TESSLIN.BSY", "");
  EXPECT_EQ(Run({"-W5"}), kExitOtherCopyActive);
  // Five seconds give six numbers but five pauses, because the number is drawn before each pause
  // and once more when the time is used up.
  EXPECT_EQ(Countdown(),
            (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
  EXPECT_EQ(env_.sleeps, (std::vector<int>{1000, 1000, 1000, 1000, 1000}));
  EXPECT_TRUE(CallMade("WriteAt(1,10,11,Waiting)"));
  EXPECT_EQ(Log(), (Entries{kDosHeader, "", "* Start, Tessaline V1.27 DOS",
                            "! Another copy of Tessaline is currently active !",
                            "* Ready.", ""}));
  EXPECT_TRUE(PathExists(home_.Path("TESSLIN.BSY")));
}

TEST_F(RunProgramTest, WaitOfZeroSecondsEndsAtOnce) {
  home_.WriteFile("TESSLIN.BSY", "");
  EXPECT_EQ(Run({"-W0"}), kExitOtherCopyActive);
  // The display is still drawn once, with 0, although no pause follows.
  EXPECT_EQ(Countdown(), (std::vector<std::string>{"0"}));
  EXPECT_TRUE(CallMade("WriteAt(1,10,11,Waiting)"));
  EXPECT_TRUE(env_.sleeps.empty());
  EXPECT_TRUE(PathExists(home_.Path("TESSLIN.BSY")));
}

TEST_F(RunProgramTest, RunGoesOnWhenTheOtherCopyEndsWhileWaiting) {
  home_.WriteFile("TESSLIN.BSY", "");
  // The pause is already recorded when the hook is called, so a size of 3 means the third pause.
  // The file disappears during it, and 27 is still drawn before the run notices and goes on.
  env_.onSleep = [this] {
    if (env_.sleeps.size() == 3) RemoveFile(home_.Path("TESSLIN.BSY"));
  };
  // -W without a number waits up to 30 seconds.
  EXPECT_EQ(Run({"-W"}), kExitOk);
  EXPECT_EQ(Countdown(), (std::vector<std::string>{"30", "29", "28", "27"}));
  EXPECT_EQ(env_.sleeps.size(), 3u);
  EXPECT_EQ(Log(), (Entries{kDosHeader, "", "* Start, Tessaline V1.27 DOS",
                            "! Another copy of Tessaline is currently active !",
                            "+ Looking for updates.", "* Ready.", ""}));
  // The run made its own busy file and removed it at its end.
  EXPECT_FALSE(PathExists(home_.Path("TESSLIN.BSY")));
}

TEST_F(RunProgramTest, AnOtherCopyKilledWhileThisOneWaitsIsTakenOver) {
  TESSLINE_POSIX_ONLY(PosixNeed::kShell);
  // The other copy runs; after two pauses it is killed and its busy file,
  // still naming it, has gone stale.
  ChildProcess other;
  ASSERT_EQ(other.Start("/bin/sleep", {"5"}, {}, home_.path(), "/dev/null"), 0);
  // Starts from this process's own entry and replaces only the process id and start mark, so that
  // the busy file names the child. Both must be read while the child is alive.
  BusyFileOwner owner = CurrentBusyFileOwner();
  owner.processId = other.id();
  owner.startMark = ProcessStartMark(other.id());
  home_.WriteFile("TESSLIN.BSY", BusyFileLine(owner));
  env_.onSleep = [&] {
    if (env_.sleeps.size() == 2) {
      other.Kill();
      // A killed child stays in the process table until it is waited for; without this it could
      // still pass for a running process.
      other.Wait();
    }
  };
  EXPECT_EQ(Run({"-W"}), kExitOk);
  EXPECT_EQ(Countdown(), (std::vector<std::string>{"30", "29", "28"}));
  // The warning comes first, while the child is alive, and the takeover is logged only after its
  // end. The pid is the one written into the busy file.
  EXPECT_EQ(Log(), (Entries{kDosHeader, "", "* Start, Tessaline V1.27 DOS",
                            "! Another copy of Tessaline is currently active !",
                            "! Stale busy file of a run that ended abnormally "
                            "taken over (pid " +
                                std::to_string(owner.processId) + ")",
                            "+ Looking for updates.", "* Ready.", ""}));
  EXPECT_FALSE(PathExists(home_.Path("TESSLIN.BSY")));
}

TEST_F(RunProgramTest, OtherCopyGoneBeforeTheFirstPauseCostsNoWait) {
  // The other copy ends while the warning is being logged: the wait display
  // shows the full time once and the run goes on without a pause.
  struct EndingCopy : FakeEnv {
    std::string busyFile;
    int clockReadings = 0;
    LocalTime Now() override {
      // The first reading belongs to the start entry, the second to the warning. The test is for
      // exactly 2, because later readings happen while the run holds its own busy file, which must
      // not be removed from outside.
      if (++clockReadings == 2) RemoveFile(busyFile);
      return FakeEnv::Now();
    }
  };
  EndingCopy env;
  env.variables["TESSLIN"] = home_.path();
  env.busyFile = home_.Path("TESSLIN.BSY");
  home_.WriteFile("TESSLIN.BSY", "");
  EXPECT_EQ(RunProgram(Flavour::kDos, {"-W5"}, env), kExitOk);
  EXPECT_TRUE(env.sleeps.empty());
  const std::vector<std::string>& calls = env.recording_console().calls();
  const auto waiting =
      std::find(calls.begin(), calls.end(), "WriteAt(1,10,11,Waiting)");
  // Stops here if the display was never drawn, since the range below is counted from this
  // position.
  ASSERT_NE(waiting, calls.end());
  EXPECT_EQ(Entries(waiting + 1, waiting + 5),
            (Entries{"WriteAt(9,10,12,5)", "SetColour(7)", "NewLine()",
                     "NewLine()"}));
  EXPECT_EQ(Log(), (Entries{kDosHeader, "", "* Start, Tessaline V1.27 DOS",
                            "! Another copy of Tessaline is currently active !",
                            "+ Looking for updates.", "* Ready.", ""}));
  EXPECT_FALSE(PathExists(home_.Path("TESSLIN.BSY")));
}

TEST_F(RunProgramTest, BusyFileIsHeldWhileTheRunWorks) {
  // The clock is read for every log line; the one of "Looking for
  // updates." shows whether the busy file is there while the work runs.
  struct ClockWatch : FakeEnv {
    std::string busyFile;
    std::vector<bool> seen;
    LocalTime Now() override {
      // Looks for the file before handing on the time, so each element of seen tells whether it
      // existed at that log entry.
      seen.push_back(PathExists(busyFile));
      return FakeEnv::Now();
    }
  };
  ClockWatch env;
  env.variables["TESSLIN"] = home_.path();
  env.busyFile = home_.Path("TESSLIN.BSY");
  EXPECT_EQ(RunProgram(Flavour::kDos, {}, env), kExitOk);
  // Start (before the lock), Looking for updates., Ready., empty line.
  EXPECT_EQ(env.seen, (std::vector<bool>{false, true, true, true}));
  EXPECT_FALSE(PathExists(env.busyFile));
}

}  // namespace
}  // namespace tess
