/*
 * Checks the busy file that keeps a second run out of a directory: its line written and parsed
 * back, what JudgeBusyFile makes of the entry it finds, and what TakeBusyFile then returns, logs
 * and leaves on disk. Stale files are made from a real process that is started, killed and waited
 * for, so the line names this host and a process that has ended. The fixture gives each of its
 * tests a fresh directory, log and lock.
 */
#include "run/busy_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "context/log.h"
#include "context/log_test_support.h"
#include "context/settings.h"
#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "testing/fake_env.h"
#include "testing/faulty_file_system.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

// The owner line of a process of this host that has ended.
std::string DeadRunLine(const ScopedTempDir& dir, int64_t* processId) {
  ChildProcess child;
  EXPECT_EQ(child.Start("/bin/sleep", {"5"}, {}, dir.path(), "/dev/null"), 0);
  // Program and host are those of this run, so the line differs from a live one only in the
  // process it names, and Judge has to decide by that.
  BusyFileOwner owner = CurrentBusyFileOwner();
  owner.processId = child.id();
  // The start mark is asked for while the child still exists, since afterwards there is no process
  // to ask. Wait has to follow Kill because on POSIX a killed child keeps its process id until its
  // parent has waited for it.
  owner.startMark = ProcessStartMark(child.id());
  child.Kill();
  child.Wait();
  *processId = owner.processId;
  return BusyFileLine(owner);
}

class BusyFileTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir_.Path("TESSLIN.BSY"); }
  std::vector<std::string> LogTexts() const {
    return ReadLogEntries(dir_.Path("TESSLIN.LOG"));
  }

  // The order of the members matters: log_ and context_ are built from those above them, and
  // lock_, declared last, is destroyed first, before the directory object.
  ScopedTempDir dir_;
  FakeEnv env_;
  Settings settings_;
  Log log_{env_, dir_.Path("TESSLIN.LOG"), "V1.27 DOS"};
  Context context_{settings_, env_, log_};
  LockedFile lock_;
};

// True when permission bits bind this process, as they bind a keeper (not
// root, who writes a read-only file all the same).
bool PermissionsApply(const ScopedTempDir& dir) {
  dir.WriteFile("probe", "");
  std::filesystem::permissions(dir.Path("probe"),
                               std::filesystem::perms::owner_read);
  // The probe is read-only, so an open for appending that works means the bits do not bind. The
  // stream is a temporary, closed at the end of this statement, before the probe is removed; left
  // there, the probe would show up in Entries.
  const bool apply = !std::ofstream(dir.Path("probe"), std::ios::app).is_open();
  std::filesystem::remove(dir.Path("probe"));
  return apply;
}

// The names in `dir` other than the log.
std::vector<std::string> Entries(const ScopedTempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "TESSLIN.LOG") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BusyFileLineTest, NamesProgramProcessMarkAndHost) {
  const BusyFileOwner owner{"Tessaline", 4711, "98765", "fido.example.org"};
  const std::string line = BusyFileLine(owner);
  EXPECT_EQ(line, "Tessaline pid=4711 start=98765 host=fido.example.org\r\n");
  const auto parsed = ParseBusyFileLine(line + "rest of an older line");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->program, "Tessaline");
  EXPECT_EQ(parsed->processId, 4711);
  EXPECT_EQ(parsed->startMark, "98765");
  EXPECT_EQ(parsed->hostName, "fido.example.org");

  const auto self = ParseBusyFileLine(BusyFileLine(CurrentBusyFileOwner()));
  ASSERT_TRUE(self.has_value());
  EXPECT_EQ(self->processId, CurrentProcessId());
}

TEST(BusyFileLineTest, AnythingButACompleteLineNamesNoOwner) {
  // The 19 digits of the long id would still fit int64_t; it is the limit of 18 that refuses them.
  // In 47x1 the digit run is 2 characters long, not 4. With two blanks after the name the rest
  // does not start with the pid field, and a blank in front leaves the name empty.
  const char* const kTexts[] = {
      "",
      "\r\n",
      "Tessaline pid=4711 start=98765 host=fido",  // cut before its end
      "Tessaline pid=4711 start=98765\r\n",
      "Tessaline pid= start=98765 host=fido\r\n",
      "Tessaline pid=47x1 start=98765 host=fido\r\n",
      "Tessaline pid=4711 start=9a host=fido\r\n",
      "Tessaline pid=1234567890123456789 start=1 host=fido\r\n",
      "Tessaline  pid=4711 start=98765 host=fido\r\n",
      " pid=4711 start=98765 host=fido\r\n",
      "busy\r\n",
  };
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseBusyFileLine(text).has_value());
  }
}

TEST_F(BusyFileTest, AbsentBusyFileIsCreatedWithThisRunsLine) {
  EXPECT_EQ(JudgeBusyFile(RealFiles(), Path()), BusyFileState::kAbsent);
  EXPECT_EQ(TakeBusyFile(context_, Path(), &lock_), BusyFileLock::kTaken);
  EXPECT_EQ(dir_.ReadFile("TESSLIN.BSY"), BusyFileLine(CurrentBusyFileOwner()));
  // This run is alive: its own file is held for every other copy.
  EXPECT_EQ(JudgeBusyFile(RealFiles(), Path()), BusyFileState::kHeld);
  LockedFile second;
  // Held on two grounds: lock_ has the file locked, and its line names this process, which is
  // running.
  EXPECT_EQ(TakeBusyFile(context_, Path(), &second), BusyFileLock::kHeld);
  EXPECT_FALSE(second.is_open());
  EXPECT_TRUE(lock_.is_open());
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(BusyFileTest, OnlyTheFileOfADeadRunOfThisHostIsStale) {
  int64_t deadId = 0;
  const std::string deadLine = DeadRunLine(dir_, &deadId);
  // Each of the two copies departs from the dead run's line in one field, so its held result rests
  // on that one comparison; unchanged, the line would be stale.
  BusyFileOwner otherHost = *ParseBusyFileLine(deadLine);
  otherHost.hostName += ".elsewhere";
  BusyFileOwner otherProgram = *ParseBusyFileLine(deadLine);
  otherProgram.program = "Mailer";
  struct Case {
    const char* what;
    std::string name;
    std::string text;  // none: a directory
    BusyFileState state;
  };
  // No lock is held on these files, so the text of a file decides. The live run counts as held
  // because its process exists, the empty file and the note because no owner can be parsed: after
  // keep, the note has no pid field.
  const Case kCases[] = {
      {"dead run", "TESSLIN.BSY", deadLine, BusyFileState::kStale},
      {"dead run, other case", "tesslin.bsy", deadLine, BusyFileState::kStale},
      {"live run", "TESSLIN.BSY", BusyFileLine(CurrentBusyFileOwner()),
       BusyFileState::kHeld},
      {"made by hand", "TESSLIN.BSY", "", BusyFileState::kHeld},
      {"note by hand", "TESSLIN.BSY", "keep off until Monday\r\n",
       BusyFileState::kHeld},
      {"other host", "TESSLIN.BSY", BusyFileLine(otherHost),
       BusyFileState::kHeld},
      {"other program", "TESSLIN.BSY", BusyFileLine(otherProgram),
       BusyFileState::kHeld},
      {"directory", "TESSLIN.BSY", "", BusyFileState::kHeld},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir home;
    if (std::string(c.what) == "directory") {
      ASSERT_EQ(MakeDirectory(home.Path(c.name)), 0);
    } else {
      home.WriteFile(c.name, c.text);
    }
    EXPECT_EQ(JudgeBusyFile(RealFiles(), home.Path("TESSLIN.BSY")), c.state);
  }
}

TEST_F(BusyFileTest, AStaleBusyFileIsTakenOverWithOneLogLine) {
  for (Language language : {Language::kEnglish, Language::kGerman}) {
    SCOPED_TRACE(static_cast<int>(language));
    settings_.language = language;
    std::remove(dir_.Path("TESSLIN.LOG").c_str());
    int64_t deadId = 0;
    // Lets go of the file taken in the round before, so that the next stale line goes into a file
    // that is no longer locked.
    lock_.Close();
    dir_.WriteFile("TESSLIN.BSY", DeadRunLine(dir_, &deadId));
    EXPECT_EQ(TakeBusyFile(context_, Path(), &lock_), BusyFileLock::kTaken);
    // Taken over, and held from now on.
    EXPECT_EQ(JudgeBusyFile(RealFiles(), Path()), BusyFileState::kHeld);
    EXPECT_EQ(dir_.ReadFile("TESSLIN.BSY"),
              BusyFileLine(CurrentBusyFileOwner()));
    const std::string id = std::to_string(deadId);
    EXPECT_EQ(LogTexts(),
              std::vector<std::string>{
                  language == Language::kEnglish
                      ? "! Stale busy file of a run that ended abnormally "
                        "taken over (pid " +
                            id + ")"
                      : "! Verwaiste Busy-Datei eines abgebrochenen Laufs "
                        "uebernommen (PID " +
                            id + ")"});
  }
}

TEST_F(BusyFileTest, BusyFilesOfOthersAreLeftAsTheyAre) {
  dir_.WriteFile("TESSLIN.BSY", "");
  EXPECT_EQ(TakeBusyFile(context_, Path(), &lock_), BusyFileLock::kHeld);
  EXPECT_EQ(dir_.ReadFile("TESSLIN.BSY"), "");
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(BusyFileTest, ALockHeldElsewhereIsALiveRunWhateverTheLineSays) {
  TESSLINE_POSIX_ONLY(PosixNeed::kShell);
  // A run of another PID namespace: its line names a process that does not
  // run here, but it holds the lock.
  int64_t deadId = 0;
  const std::string line = DeadRunLine(dir_, &deadId);
  dir_.WriteFile("TESSLIN.BSY", line);
  ChildProcess holder;
  // The shell opens the busy file as descriptor 3 and locks it, then makes the file named locked
  // as a sign that the lock stands; touch runs with descriptor 3 closed. The last exec puts sleep
  // into the shell's own process, which keeps the descriptor, so killing that one process frees
  // the lock.
  ASSERT_EQ(holder.Start("/bin/sh",
                         {"-c",
                          "exec 3<TESSLIN.BSY; flock 3; touch locked 3<&-; "
                          "exec sleep 60"},
                         {}, dir_.path(), "/dev/null"),
            0);
  int exitCode = 0;
  // A judgement made before the sign appears could find the lock free and call the file stale. A
  // holder that ends early fails the test instead of leaving this loop running.
  while (!PathExists(dir_.Path("locked"))) {
    ASSERT_FALSE(holder.WaitFor(5, &exitCode)) << "holder ended early";
  }
  EXPECT_EQ(JudgeBusyFile(RealFiles(), Path()), BusyFileState::kHeld);
  EXPECT_EQ(TakeBusyFile(context_, Path(), &lock_), BusyFileLock::kHeld);
  EXPECT_EQ(dir_.ReadFile("TESSLIN.BSY"), line);
  // Once its holder has ended, the same file is stale.
  holder.Kill();
  holder.Wait();
  // The text has not changed; only the lock has gone, and now the dead process in the line
  // decides.
  EXPECT_EQ(JudgeBusyFile(RealFiles(), Path()), BusyFileState::kStale);
}

TEST_F(BusyFileTest, ALinkIsHeldAndNeverWrittenThrough) {
  TESSLINE_POSIX_ONLY(PosixNeed::kFileKinds);
  ScopedTempDir outside;
  int64_t deadId = 0;
  const std::string line = DeadRunLine(dir_, &deadId);
  // This text would be judged stale if it were read, so kHeld shows that the link was not
  // followed.
  outside.WriteFile("target", line);
  std::filesystem::create_symlink(outside.Path("target"), Path());
  EXPECT_EQ(JudgeBusyFile(RealFiles(), Path()), BusyFileState::kHeld);
  EXPECT_EQ(TakeBusyFile(context_, Path(), &lock_), BusyFileLock::kHeld);
  EXPECT_EQ(outside.ReadFile("target"), line);
  EXPECT_TRUE(std::filesystem::is_symlink(Path()));
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(BusyFileTest, AStaleFileThisUserMayNotWriteIsReplaced) {
  TESSLINE_POSIX_ONLY(PosixNeed::kFileKinds);
  if (!PermissionsApply(dir_)) {
    GTEST_SKIP() << "needs a user bound by permission bits (not root); "
                    "the end-to-end test of a stale busy file of another user "
                    "runs the program as nobody";
  }
  int64_t deadId = 0;
  dir_.WriteFile("TESSLIN.BSY", DeadRunLine(dir_, &deadId));
  // The open for writing now fails with EACCES and the one for reading succeeds, so the file is
  // judged but writable() is false, and it is replaced. The rename needs write permission on the
  // directory, not on the file.
  std::filesystem::permissions(Path(), std::filesystem::perms::owner_read);
  EXPECT_EQ(TakeBusyFile(context_, Path(), &lock_), BusyFileLock::kTaken);
  EXPECT_EQ(dir_.ReadFile("TESSLIN.BSY"), BusyFileLine(CurrentBusyFileOwner()));
  EXPECT_EQ(JudgeBusyFile(RealFiles(), Path()), BusyFileState::kHeld);
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"TESSLIN.BSY"});
  EXPECT_EQ(LogTexts(),
            std::vector<std::string>{
                "! Stale busy file of a run that ended abnormally taken over "
                "(pid " +
                std::to_string(deadId) + ")"});
}

TEST_F(BusyFileTest, AStaleFileThatCannotBeReplacedSaysWhy) {
  TESSLINE_POSIX_ONLY(PosixNeed::kFileKinds);
  if (!PermissionsApply(dir_)) {
    GTEST_SKIP() << "needs a user bound by permission bits (not root); "
                    "the end-to-end test of a stale busy file of another user "
                    "runs the program as nobody";
  }
  FaultyFileSystem faulty(RealFiles());
  // The log has to work while other steps fail, because the test reads the reason from it.
  faulty.Spare("TESSLIN.LOG");
  env_.fileSystem = &faulty;
  int64_t deadId = 0;
  const std::string line = DeadRunLine(dir_, &deadId);
  // The temporary file not made, or not renamed over the stale one.
  for (int operation : {1, 2}) {
    SCOPED_TRACE(operation);
    std::remove(dir_.Path("TESSLIN.LOG").c_str());
    // The file of the round before is read-only and could not be written again, so it is removed
    // first.
    std::filesystem::remove(Path());
    dir_.WriteFile("TESSLIN.BSY", line);
    std::filesystem::permissions(Path(), std::filesystem::perms::owner_read);
    // Operation 1 fails before a temporary file exists. With 2 the file has been created, locked
    // and filled, and the failed rename must lead to its removal, which the check of Entries
    // shows.
    faulty.FailAt(operation, EACCES);
    EXPECT_EQ(TakeBusyFile(context_, Path(), &lock_), BusyFileLock::kStuck);
    EXPECT_FALSE(lock_.is_open());
    EXPECT_EQ(dir_.ReadFile("TESSLIN.BSY"), line);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"TESSLIN.BSY"});
    EXPECT_EQ(LogTexts(), std::vector<std::string>{
                              "! Stale busy file cannot be taken over: " +
                              Path() + ": " + ErrorText(EACCES)});
  }
}

TEST_F(BusyFileTest, NoBusyFileWhereNoneCanBeMade) {
  // ResolveCase finds no entry and CreateExclusive fails with ENOENT. Only EEXIST leads to another
  // try there, so this error ends the call at once with one warning.
  EXPECT_EQ(TakeBusyFile(context_, dir_.Path("missing/TESSLIN.BSY"), &lock_),
            BusyFileLock::kUntaken);
  // The keeper learns that this run works without the lock.
  EXPECT_EQ(LogTexts(),
            std::vector<std::string>{
                "! Busy file not created: " + dir_.Path("missing/TESSLIN.BSY") +
                ": " + ErrorText(ENOENT) + "; working without the lock."});
}

}  // namespace
}  // namespace tess
