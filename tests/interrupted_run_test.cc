// Unattended operation: a run killed in the middle never stops the runs
// that follow, and runs started together still exclude each other.  The
// real executables on a copy of the example home directory; a named pipe
// in place of a file the run reads holds it at that point.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/busy_file.h"
#include "e2e_support.h"
#include "log_entries.h"
#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/scoped_temp_dir.h"

namespace tess::e2e {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

constexpr int kPatienceMilliseconds = 10000;
constexpr int kStillWorkingMilliseconds = 50;
constexpr char kExampleHome[] = TESSLINE_SOURCE_DIR "/examples/home";

void CopyExampleHome(const ScopedTempDir& home) {
  fs::copy(kExampleHome, home.path(), fs::copy_options::recursive);
}

// Every file under the home directory but the log, with its bytes; replies
// only by name, since they carry the time they were written.
std::map<std::string, std::string> Outcome(const ScopedTempDir& home) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
    if (!entry.is_regular_file()) continue;
    const std::string name =
        fs::relative(entry.path(), home.path()).generic_string();
    if (name == "TESSLIN.LOG" || name == ".command-output") continue;
    files[name] = entry.path().extension() == ".msg" ? "" : home.ReadFile(name);
  }
  return files;
}

int StartRun(ChildProcess& run, const ScopedTempDir& home,
             const char* executable, const Strings& arguments,
             const std::string& output) {
  return run.Start(executable, arguments, {"TESSLIN=" + home.path()},
                   home.path(), home.Path(output));
}

// The busy file of a run of this host that was killed.
std::string KilledRunsBusyLine(const ScopedTempDir& dir) {
  ChildProcess child;
  EXPECT_EQ(child.Start("/bin/sleep", {"5"}, {}, dir.path(), "/dev/null"), 0);
  BusyFileOwner owner = CurrentBusyFileOwner();
  owner.processId = child.id();
  owner.startMark = ProcessStartMark(child.id());
  child.Kill();
  child.Wait();
  return BusyFileLine(owner);
}

TEST(InterruptedRunTest, TheNextRunTakesOverAndEndsAsAnUninterruptedOne) {
  for (const char* executable : {TESSLIN_EXE, TESSLIN2_EXE}) {
    SCOPED_TRACE(executable);
    ScopedTempDir uninterrupted;
    CopyExampleHome(uninterrupted);
    ASSERT_EQ(
        RunCommand(uninterrupted.path(), {"TESSLIN=" + uninterrupted.path()},
                   executable, {"-N", "-I"})
            .exitCode,
        0);

    // Killed while it reads the prolog: the updates are answered and
    // stored, the bodies of both lists are half written.
    ScopedTempDir home;
    CopyExampleHome(home);
    const std::string prolog = home.ReadFile("prolog.txt");
    fs::remove(home.Path("prolog.txt"));
    NamedPipe pipe;
    ASSERT_EQ(pipe.Make(home.Path("prolog.txt")), 0);
    ChildProcess killed;
    ASSERT_EQ(StartRun(killed, home, executable, {"-N", "-I"}, "killed.out"),
              0);
    const int64_t killedId = killed.id();
    ASSERT_TRUE(pipe.WaitForReader(kPatienceMilliseconds));
    killed.Kill();
    EXPECT_EQ(killed.Wait(), 128 + 9);
    const Strings leftovers = FindMatching(home.Path("lists/.tesslin-*"));
    EXPECT_EQ(leftovers.size(), 2u);
    EXPECT_TRUE(PathExists(home.Path("TESSLIN.BSY")));
    fs::remove(home.Path("killed.out"));
    fs::remove(home.Path("prolog.txt"));
    home.WriteFile("prolog.txt", prolog);

    const CommandResult next = RunCommand(
        home.path(), {"TESSLIN=" + home.path()}, executable, {"-N", "-I"});
    EXPECT_EQ(next.exitCode, 0) << next.output;

    EXPECT_EQ(Outcome(home), Outcome(uninterrupted));
    const Strings log = LogEntries(home.ReadFile("TESSLIN.LOG"));
    const auto start = std::find(log.begin(), log.end(),
                                 "! Stale busy file of a run that ended "
                                 "abnormally taken over (pid " +
                                     std::to_string(killedId) + ")");
    ASSERT_NE(start, log.end());
    EXPECT_EQ(start[-1].rfind("* Start, Tessaline V1.27 ", 0), 0u);
    Strings removed(start + 1, start + 3);
    std::sort(removed.begin(), removed.end());
    for (size_t i = 0; i < leftovers.size() && i < removed.size(); ++i) {
      EXPECT_EQ(removed[i], "! Leftover of an interrupted run removed: lists/" +
                                BaseName(leftovers[i]));
    }
    EXPECT_EQ(start[3], "+ Looking for updates.");
  }
}

TEST(InterruptedRunTest, RunsStartedTogetherExcludeEachOther) {
  // Half of the rounds meet at a free home directory, half at the stale
  // busy file of a killed run, which only one of them may take over.
  constexpr int kRounds = 20;
  ScopedTempDir home;
  home.WriteFile("TESSLIN.CFG",
                 "INBOUND in\r\nUPDATE upd\r\nWASTE waste\r\nNETMAIL mail\r\n"
                 "HOST 24000 BOSS.PNT secret\r\n");
  ASSERT_EQ(MakeDirectory(home.Path("in")), 0);
  ASSERT_EQ(MakeDirectory(home.Path("mail")), 0);
  const std::string staleLine = KilledRunsBusyLine(home);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const bool stale = round % 2 == 1;
    if (stale) home.WriteFile("TESSLIN.BSY", staleLine);
    // The run that works stops where it reads the update.
    NamedPipe update;
    ASSERT_EQ(update.Make(home.Path("in/BOSS.PNT")), 0);
    ChildProcess first;
    ChildProcess second;
    ASSERT_EQ(StartRun(first, home, TESSLIN_EXE, {}, "first.out"), 0);
    ASSERT_EQ(StartRun(second, home, TESSLIN_EXE, {}, "second.out"), 0);
    ASSERT_TRUE(update.WaitForReader(kPatienceMilliseconds));

    // One of them works and waits for the update; the other ends with 9.
    int exitCode = -1;
    ChildProcess* working = nullptr;
    for (int waited = 0; working == nullptr && waited < kPatienceMilliseconds;
         waited += 2 * kStillWorkingMilliseconds) {
      if (first.WaitFor(kStillWorkingMilliseconds, &exitCode)) {
        working = &second;
      } else if (second.WaitFor(kStillWorkingMilliseconds, &exitCode)) {
        working = &first;
      }
    }
    ASSERT_NE(working, nullptr) << "neither run ended";
    EXPECT_EQ(exitCode, 9);
    EXPECT_FALSE(working->WaitFor(kStillWorkingMilliseconds, &exitCode))
        << "both runs worked";
    // The run opens the update once more to delete it: by then a plain
    // file must stand in the pipe's place.
    const std::string text =
        "Host,24000,240/100,Town,Sysop,-Unpublished-,9600,XA\r\n";
    ASSERT_TRUE(update.Write(text));
    home.WriteFile("BOSS.NEW", text);
    fs::rename(home.Path("BOSS.NEW"), home.Path("in/BOSS.PNT"));
    update.CloseWriter();
    EXPECT_EQ(working->Wait(), 0);
    EXPECT_FALSE(PathExists(home.Path("TESSLIN.BSY")));
    EXPECT_FALSE(PathExists(home.Path("in/BOSS.PNT")));
  }
  const Strings log = LogEntries(home.ReadFile("TESSLIN.LOG"));
  EXPECT_EQ(std::count(log.begin(), log.end(),
                       "! Another copy of Tessaline is currently active !"),
            kRounds);
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& line) {
                            return line.rfind("! Stale busy file", 0) == 0;
                          }),
            kRounds / 2);
}

TEST(InterruptedRunTest, BusyFilesOfLiveRunsAndOfKeepersStillEndWith9) {
  ScopedTempDir scratch;
  BusyFileOwner otherHost = CurrentBusyFileOwner();
  otherHost.hostName += ".elsewhere";
  otherHost.processId = 1;
  struct Case {
    const char* what;
    std::string text;  // of the busy file; none: a directory
  };
  // This test process stands for the live run.
  const Case kCases[] = {
      {"live run", BusyFileLine(CurrentBusyFileOwner())},
      {"empty, made by hand", ""},
      {"directory, made by hand", ""},
      {"run of another host", BusyFileLine(otherHost)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir home;
    home.WriteFile("TESSLIN.CFG", "");
    if (std::string(c.what).starts_with("directory")) {
      ASSERT_EQ(MakeDirectory(home.Path("TESSLIN.BSY")), 0);
    } else {
      home.WriteFile("TESSLIN.BSY", c.text);
    }
    const CommandResult result =
        RunCommand(home.path(), {"TESSLIN=" + home.path()}, TESSLIN_EXE, {});
    EXPECT_EQ(result.exitCode, 9);
    EXPECT_EQ(LogEntries(home.ReadFile("TESSLIN.LOG")),
              (Strings{"Tessaline V1.27 DOS - Pointlist-Utility - Logfile", "",
                       "* Start, Tessaline V1.27 DOS",
                       "! Another copy of Tessaline is currently active !",
                       "* Ready.", ""}));
    EXPECT_TRUE(PathExists(home.Path("TESSLIN.BSY")));
    if (!c.text.empty()) {
      EXPECT_EQ(home.ReadFile("TESSLIN.BSY"), c.text);
    }
  }
}

}  // namespace
}  // namespace tess::e2e
