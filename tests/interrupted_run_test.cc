// Unattended operation: a run killed in the middle never stops the runs
// that follow, and runs started together still exclude each other.  The
// real executables on a copy of the example home directory; a named pipe
// in place of a file the run reads holds it at that point.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "log_entries.h"
#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/temporary_name.h"
#include "run/busy_file.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"

namespace tess::e2e {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

constexpr int kPatienceMilliseconds = 10000;
constexpr int kStillWorkingMilliseconds = 50;
constexpr char kExampleHome[] = TESSLINE_SOURCE_DIR "/examples/home";

void CopyExampleHome(const ScopedTempDir& home) { home.CopyIn(kExampleHome); }

// Every file under the home directory but the log and the serial store,
// with its bytes; replies only by name, since they carry the time they were
// written.
std::map<std::string, std::string> Outcome(const ScopedTempDir& home) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
    if (!entry.is_regular_file()) continue;
    const std::string name =
        fs::relative(entry.path(), home.path()).generic_string();
    // The log and the serial store carry the time of the run.
    if (name == "TESSLIN.LOG" || entry.path().extension() == ".ser" ||
        name == ".command-output") {
      continue;
    }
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

// A stand-in archiver that, once, waits until a line can be read from the
// named pipe `pipe` (when there is one), and packs nothing.
std::string WriteHoldingArchiver(const ScopedTempDir& dir,
                                 const std::string& pipe) {
  const std::string path = dir.Path("holding-archiver");
  dir.WriteFile("holding-archiver",
                "#!/bin/sh\n"
                "if [ -p '" +
                    pipe + "' ] && [ ! -e '" + pipe +
                    ".done' ]; then\n"
                    "  : > '" +
                    pipe +
                    ".done'\n"
                    "  read line < '" +
                    pipe +
                    "'\n"
                    "fi\n"
                    "exit 0\n");
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// The example configuration with the archiver replaced.
void UseArchiver(const ScopedTempDir& home, const std::string& archiver) {
  std::string config = home.ReadFile("TESSLIN.CFG");
  for (const std::string keyword : {"ARC_CMD ", "OS2_ARC_CMD "}) {
    const size_t at = config.find("\n" + keyword);
    ASSERT_NE(at, std::string::npos);
    const size_t end = config.find('\n', at + 1);
    config.replace(at + 1, end - at - 1, keyword + archiver + "\r");
  }
  home.WriteFile("TESSLIN.CFG", config);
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
  TESSLINE_POSIX_ONLY(PosixNeed::kFileKinds);
  for (const char* executable : {TESSLIN_EXE, TESSLIN2_EXE}) {
    SCOPED_TRACE(executable);
    ScopedTempDir scratch;
    const std::string pipePath = scratch.Path("hold");
    const std::string archiver = WriteHoldingArchiver(scratch, pipePath);
    const Strings arguments = {"-N", "-I", "-A"};
    ScopedTempDir uninterrupted;
    CopyExampleHome(uninterrupted);
    UseArchiver(uninterrupted, archiver);
    ASSERT_EQ(
        RunCommand(uninterrupted.path(), {"TESSLIN=" + uninterrupted.path()},
                   executable, arguments)
            .exitCode,
        0);

    // Killed while it packs: the updates are answered and stored, the
    // lists written.  A half-written file under its temporary name stands
    // for one the run was writing.
    ScopedTempDir home;
    CopyExampleHome(home);
    UseArchiver(home, archiver);
    NamedPipe pipe;
    ASSERT_EQ(pipe.Make(pipePath), 0);
    ChildProcess killed;
    ASSERT_EQ(StartRun(killed, home, executable, arguments, "killed.out"), 0);
    const int64_t killedId = killed.id();
    ASSERT_TRUE(pipe.WaitForReader(kPatienceMilliseconds));
    const std::string leftover =
        ".tesslin-" + HostTag(CurrentBusyFileOwner().hostName) + "-" +
        std::to_string(killedId) + "-" + ProcessStartMark(killedId) + "-Ab12Cd";
    home.WriteFile("lists/" + leftover, "half a list");
    home.WriteFile(leftover + "Ef", "half a serial store");
    killed.Kill();
    EXPECT_EQ(killed.Wait(), 128 + 9);
    ASSERT_TRUE(pipe.Write("go\n"));
    pipe.CloseWriter();
    EXPECT_TRUE(PathExists(home.Path("TESSLIN.BSY")));
    fs::remove(home.Path("killed.out"));

    const CommandResult next = RunCommand(
        home.path(), {"TESSLIN=" + home.path()}, executable, arguments);
    EXPECT_EQ(next.exitCode, 0) << next.output;

    EXPECT_EQ(Outcome(home), Outcome(uninterrupted));
    const Strings log = LogEntries(home.ReadFile("TESSLIN.LOG"));
    const auto start = std::find(log.begin(), log.end(),
                                 "! Stale busy file of a run that ended "
                                 "abnormally taken over (pid " +
                                     std::to_string(killedId) + ")");
    ASSERT_NE(start, log.end());
    EXPECT_EQ(start[-1].rfind("* Start, Tessaline V1.27 ", 0), 0u);
    EXPECT_EQ(start[1],
              "! Leftover of an interrupted run removed: lists/" + leftover);
    EXPECT_EQ(start[2], "! Leftover of an interrupted run removed: " +
                            home.path() + leftover + "Ef");
    EXPECT_EQ(start[3], "+ Looking for updates.");
  }
}

TEST(InterruptedRunTest, RunsStartedTogetherExcludeEachOther) {
  TESSLINE_POSIX_ONLY(PosixNeed::kFileKinds);
  // Half of the rounds meet at a free home directory, half at the stale
  // busy file of a killed run, which only one of them may take over.
  constexpr int kRounds = 20;
  ScopedTempDir scratch;
  const std::string pipePath = scratch.Path("hold");
  ScopedTempDir home;
  home.WriteFile(
      "TESSLIN.CFG",
      "INBOUND in\r\nUPDATE upd\r\nWASTE waste\r\nNETMAIL mail\r\n"
      "PNTLIST lists\r\nPLIST3D PTS\r\nPLIST4D PTS4\r\nARC_EXT Z\r\nARC_CMD " +
          WriteHoldingArchiver(scratch, pipePath) + "\r\n");
  ASSERT_EQ(MakeDirectory(home.Path("in")), 0);
  ASSERT_EQ(MakeDirectory(home.Path("mail")), 0);
  const std::string staleLine = KilledRunsBusyLine(home);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const bool stale = round % 2 == 1;
    if (stale) home.WriteFile("TESSLIN.BSY", staleLine);
    // The run that works stops where it packs its list.
    fs::remove(pipePath + ".done");
    NamedPipe hold;
    ASSERT_EQ(hold.Make(pipePath), 0);
    ChildProcess first;
    ChildProcess second;
    ASSERT_EQ(StartRun(first, home, TESSLIN_EXE, {"-A"}, "first.out"), 0);
    ASSERT_EQ(StartRun(second, home, TESSLIN_EXE, {"-A"}, "second.out"), 0);
    ASSERT_TRUE(hold.WaitForReader(kPatienceMilliseconds));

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
    ASSERT_TRUE(hold.Write("go\n"));
    hold.CloseWriter();
    EXPECT_EQ(working->Wait(), 0);
    EXPECT_FALSE(PathExists(home.Path("TESSLIN.BSY")));
    fs::remove(pipePath);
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

// Holds the lock of `name` in `dir` from a process of its own, as a run at
// work holds it, until `holder` is killed.
void HoldLock(ChildProcess& holder, const ScopedTempDir& dir,
              const std::string& name) {
  ASSERT_EQ(
      holder.Start("/bin/sh",
                   {"-c", "exec 3<'" + name +
                              "'; flock 3; touch locked 3<&-; exec sleep 60"},
                   {}, dir.path(), "/dev/null"),
      0);
  int exitCode = 0;
  while (!PathExists(dir.Path("locked"))) {
    ASSERT_FALSE(holder.WaitFor(5, &exitCode)) << "holder ended early";
  }
  fs::remove(dir.Path("locked"));
}

TEST(InterruptedRunTest, ALockedBusyFileEndsTheRunWithoutWaitingForTheLock) {
  TESSLINE_REQUIRE_TOOL("flock");
  ScopedTempDir home;
  home.WriteFile("TESSLIN.CFG", "");
  // The line names no process of this host, as a run in another PID
  // namespace writes it; the lock tells that it works.
  const std::string line = KilledRunsBusyLine(home);
  home.WriteFile("TESSLIN.BSY", line);
  ChildProcess holder;
  HoldLock(holder, home, "TESSLIN.BSY");
  for (const Strings& arguments : {Strings{}, Strings{"-W1"}}) {
    SCOPED_TRACE(arguments.empty() ? "" : arguments[0]);
    ChildProcess run;
    ASSERT_EQ(StartRun(run, home, TESSLIN_EXE, arguments, "run.out"), 0);
    int exitCode = -1;
    const bool ended = run.WaitFor(kPatienceMilliseconds, &exitCode);
    ASSERT_TRUE(ended) << "the run waits for the lock";
    EXPECT_EQ(exitCode, 9);
    EXPECT_EQ(home.ReadFile("TESSLIN.BSY"), line);
  }
  const Strings log = LogEntries(home.ReadFile("TESSLIN.LOG"));
  EXPECT_EQ(std::count(log.begin(), log.end(),
                       "! Another copy of Tessaline is currently active !"),
            2);
}

// A file system without locks (NFS without its lock daemon): every lock
// call fails with ENOLCK, here by strace's fault injection.  A stale busy
// file is taken over by its line, a live run's still keeps the run away,
// and a run that works says once that it has no lock.
TEST(InterruptedRunTest, WithoutLocksTheBusyFileIsJudgedByItsLine) {
  TESSLINE_REQUIRE_TOOL("strace");
  ScopedTempDir scratch;
  const std::string stale = KilledRunsBusyLine(scratch);
  const std::string live = BusyFileLine(CurrentBusyFileOwner());
  const struct {
    const char* what;
    std::string busyLine;  // empty: no busy file
    int exitCode;
  } kCases[] = {{"stale", stale, 0}, {"none", "", 0}, {"live", live, 9}};
  for (const char* executable : {TESSLIN_EXE, TESSLIN2_EXE}) {
    for (const auto& test : kCases) {
      for (const Strings& arguments : {Strings{}, Strings{"-W1"}}) {
        SCOPED_TRACE(std::string(executable) + " " + test.what + " " +
                     (arguments.empty() ? "" : arguments[0]));
        ScopedTempDir home;
        home.WriteFile("TESSLIN.CFG", "");
        if (!test.busyLine.empty())
          home.WriteFile("TESSLIN.BSY", test.busyLine);
        Strings command = {
            "-f",      "--seccomp-bpf", "-o", "/dev/null",
            "-e",      "trace=flock",   "-e", "inject=flock:error=ENOLCK",
            executable};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const CommandResult result = RunCommand(
            home.path(), {"TESSLIN=" + home.path(), NoLeakCheckUnderTrace()},
            "strace", command);
        EXPECT_EQ(result.exitCode, test.exitCode) << result.output;
        const Strings log = LogEntries(home.ReadFile("TESSLIN.LOG"));
        const std::string noLocks = "! No locks on the file system of " +
                                    home.Path("TESSLIN.BSY") +
                                    "; copies are kept apart by the busy "
                                    "file alone.";
        EXPECT_EQ(std::count(log.begin(), log.end(), noLocks),
                  test.exitCode == 0 ? 1 : 0)
            << result.output;
        if (test.exitCode == 0) {
          EXPECT_FALSE(PathExists(home.Path("TESSLIN.BSY")));
        } else {
          EXPECT_EQ(home.ReadFile("TESSLIN.BSY"), test.busyLine);
        }
      }
    }
  }
}

TEST(InterruptedRunTest, ARunInAnotherPidNamespaceIsAliveForRunsOutsideIt) {
  TESSLINE_REQUIRE_TOOL("unshare");
  ScopedTempDir scratch;
  const CommandResult probe = RunCommand(scratch.path(), {}, "unshare",
                                         {"-p", "-f", "--mount-proc", "true"});
  if (probe.exitCode != 0) {
    GTEST_SKIP() << "needs a new PID namespace (unshare -p: root or user "
                    "namespaces): "
                 << probe.output;
  }
  const std::string pipePath = scratch.Path("hold");
  const std::string archiver = WriteHoldingArchiver(scratch, pipePath);
  const Strings arguments = {"-N", "-I", "-A"};
  ScopedTempDir home;
  CopyExampleHome(home);
  UseArchiver(home, archiver);
  NamedPipe pipe;
  ASSERT_EQ(pipe.Make(pipePath), 0);
  // The first run is process 1 of its namespace and stops where it packs.
  ChildProcess inside;
  Strings command = {"-p", "-f", "--mount-proc", TESSLIN_EXE};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ASSERT_EQ(inside.Start("unshare", command, {"TESSLIN=" + home.path()},
                         home.path(), home.Path("inside.out")),
            0);
  ASSERT_TRUE(pipe.WaitForReader(kPatienceMilliseconds));
  const std::string line = home.ReadFile("TESSLIN.BSY");
  const std::optional<BusyFileOwner> owner = ParseBusyFileLine(line);
  ASSERT_TRUE(owner.has_value()) << line;
  EXPECT_EQ(owner->processId, 1);
  // A file it is writing under a temporary name.
  const std::string temporary = "lists/.tesslin-" + HostTag(owner->hostName) +
                                "-" + std::to_string(owner->processId) + "-" +
                                owner->startMark + "-Ab12Cd";
  home.WriteFile(temporary, "half a list");

  const CommandResult outside = RunCommand(
      home.path(), {"TESSLIN=" + home.path()}, TESSLIN_EXE, arguments);
  EXPECT_EQ(outside.exitCode, 9) << outside.output;
  EXPECT_EQ(home.ReadFile(temporary), "half a list");
  EXPECT_EQ(home.ReadFile("TESSLIN.BSY"), line);

  ASSERT_TRUE(pipe.Write("go\n"));
  pipe.CloseWriter();
  EXPECT_EQ(inside.Wait(), 0);
  EXPECT_FALSE(PathExists(home.Path("TESSLIN.BSY")));
}

TEST(InterruptedRunTest, AStaleBusyFileOfAnotherUserIsReplacedOrTheReasonSaid) {
  TESSLINE_POSIX_ONLY(PosixNeed::kFileKinds);
  // Permission bits do not bind root: as root, the runs are made the user
  // nobody, in homes of their own that hold a busy file of root's.
  ScopedTempDir probeDir;
  probeDir.WriteFile("probe", "");
  fs::permissions(probeDir.Path("probe"), fs::perms::owner_read);
  const bool asRoot =
      std::ofstream(probeDir.Path("probe"), std::ios::app).is_open();
  if (asRoot) {
    TESSLINE_REQUIRE_TOOL("setpriv");
    TESSLINE_REQUIRE_TOOL("chown");
  }
  const auto giveAway = [&](const std::string& path) {
    if (asRoot) {
      ASSERT_EQ(
          RunCommand(probeDir.path(), {}, "chown", {"-R", "65534:65534", path})
              .exitCode,
          0);
    }
  };
  const auto run = [&](const ScopedTempDir& home, const Strings& arguments) {
    Strings command = {"--reuid=65534", "--regid=65534", "--clear-groups",
                       TESSLIN_EXE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return asRoot ? RunCommand(home.path(), {"TESSLIN=" + home.path()},
                               "setpriv", command)
                  : RunCommand(home.path(), {"TESSLIN=" + home.path()},
                               TESSLIN_EXE, arguments);
  };
  struct Case {
    const char* what;
    bool homeWritable;
  };
  for (const Case& c : {Case{"home writable", true}, Case{"home not", false}}) {
    SCOPED_TRACE(c.what);
    ScopedTempDir home;
    ScopedTempDir logs;
    home.WriteFile("TESSLIN.CFG", "");
    const std::string staleLine = KilledRunsBusyLine(home);
    giveAway(home.path());
    giveAway(logs.path());
    // Written now, so that root owns it when the test runs as root.
    home.WriteFile("TESSLIN.BSY", staleLine);
    fs::permissions(home.Path("TESSLIN.BSY"), fs::perms::owner_read |
                                                  fs::perms::group_read |
                                                  fs::perms::others_read);
    if (!c.homeWritable) {
      fs::permissions(home.path(), fs::perms::owner_write,
                      fs::perm_options::remove);
    }
    const CommandResult result = run(home, {"-L" + logs.Path("TESSLIN.LOG")});
    const Strings log = LogEntries(logs.ReadFile("TESSLIN.LOG"));
    const std::string pid =
        std::to_string(ParseBusyFileLine(staleLine)->processId);
    if (c.homeWritable) {
      EXPECT_EQ(result.exitCode, 0) << result.output;
      EXPECT_NE(std::find(log.begin(), log.end(),
                          "! Stale busy file of a run that ended abnormally "
                          "taken over (pid " +
                              pid + ")"),
                log.end());
      EXPECT_FALSE(PathExists(home.Path("TESSLIN.BSY")));
    } else {
      EXPECT_EQ(result.exitCode, 9) << result.output;
      EXPECT_NE(
          std::find(log.begin(), log.end(),
                    "! Stale busy file cannot be taken over: " +
                        home.Path("TESSLIN.BSY") + ": " + ErrorText(EACCES)),
          log.end());
      EXPECT_EQ(home.ReadFile("TESSLIN.BSY"), staleLine);
      fs::permissions(home.path(), fs::perms::owner_write,
                      fs::perm_options::add);
    }
  }
}

}  // namespace
}  // namespace tess::e2e
