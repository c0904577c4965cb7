/*
 * Tests the busy file, the lock that lets one run at a time work: how its line is written and
 * parsed, how a file found on the disk is judged, and what taking it does. The line tests call
 * BusyFileLine and ParseBusyFileLine alone. The fixture tests put a file into a temporary
 * directory, call JudgeBusyFile or TakeBusyFile, and compare the result, the bytes left in the
 * file and the log. DeadRunLine supplies the input that cannot be a constant: the line of a
 * process that did run and has ended.
 */
#include "core/busy_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/log_test_support.h"
#include "core/settings.h"
#include "platform/child_process.h"
#include "platform/fake_env.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/scoped_temp_dir.h"
#include "platform/test_files.h"

namespace tess {
namespace {

// The owner line of a process of this host that has ended.
std::string DeadRunLine(const ScopedTempDir& dir, int64_t* processId) {
  ChildProcess child;
  EXPECT_EQ(child.Start("/bin/sleep", {"5"}, {}, dir.path(), "/dev/null"), 0);
  // Program and host stay those of this run; the id and the start mark alone point to the child.
  BusyFileOwner owner = CurrentBusyFileOwner();
  owner.processId = child.id();
  // The mark has to be read while the child still runs, hence before Kill.
  owner.startMark = ProcessStartMark(child.id());
  child.Kill();
  // On POSIX systems a killed child keeps its process id until it is waited for, so without this
  // it could still be found.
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

  // Members are constructed in the order declared: log_ needs dir_ and env_, and context_ needs
  // settings_, env_ and log_, so this order must be kept.
  ScopedTempDir dir_;
  FakeEnv env_;
  Settings settings_;
  Log log_{env_, dir_.Path("TESSLIN.LOG"), "V1.27 DOS"};
  Context context_{settings_, env_, log_};
};

TEST(BusyFileLineTest, NamesProgramProcessMarkAndHost) {
  const BusyFileOwner owner{"Tessaline", 4711, "98765", "fido.example.org"};
  const std::string line = BusyFileLine(owner);
  EXPECT_EQ(line, "Tessaline pid=4711 start=98765 host=fido.example.org\r\n");
  // Text behind the line end is ignored, so the remains of a longer line do not spoil the four
  // fields.
  const auto parsed = ParseBusyFileLine(line + "rest of an older line");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->program, "Tessaline");
  EXPECT_EQ(parsed->processId, 4711);
  EXPECT_EQ(parsed->startMark, "98765");
  EXPECT_EQ(parsed->hostName, "fido.example.org");

  // The real values of this process must survive the round trip too, not just the handpicked ones
  // above.
  const auto self = ParseBusyFileLine(BusyFileLine(CurrentBusyFileOwner()));
  ASSERT_TRUE(self.has_value());
  EXPECT_EQ(self->processId, CurrentProcessId());
}

TEST(BusyFileLineTest, AnythingButACompleteLineNamesNoOwner) {
  // Nearly every text breaks a single rule of the line: its end, a field left out, an empty or
  // non-numeric number, a second blank, an empty program name. The 19-digit pid would still fit an
  // int64_t and is refused all the same.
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
  EXPECT_EQ(TakeBusyFile(context_, Path()), BusyFileLock::kTaken);
  EXPECT_EQ(dir_.ReadFile("TESSLIN.BSY"), BusyFileLine(CurrentBusyFileOwner()));
  // This run is alive: its own file is held for every other copy.
  EXPECT_EQ(JudgeBusyFile(RealFiles(), Path()), BusyFileState::kHeld);
  // The lock is not reentrant: a second take is refused even to the process that holds the file.
  EXPECT_EQ(TakeBusyFile(context_, Path()), BusyFileLock::kHeld);
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(BusyFileTest, OnlyTheFileOfADeadRunOfThisHostIsStale) {
  int64_t deadId = 0;
  const std::string deadLine = DeadRunLine(dir_, &deadId);
  // Each copy changes one field of the dead run's line, so a kHeld result can come from that field
  // alone and not from a living process.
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
  // A file is stale only when its line parses, names this program and this host, and its process
  // is gone; in every other case here it stays held. The lower-case name is judged through the
  // upper-case path, so the lookup has to ignore letter case.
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
    // A new directory for each case keeps the file of one case from being found by the next.
    ScopedTempDir home;
    // The label decides here, because the text is empty for the file made by hand as well.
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
    // LogTexts reads the whole log, so the entry of the first language must go before the second
    // is checked. In the first round there may be nothing to remove, and the result is ignored.
    std::remove(dir_.Path("TESSLIN.LOG").c_str());
    int64_t deadId = 0;
    dir_.WriteFile("TESSLIN.BSY", DeadRunLine(dir_, &deadId));
    EXPECT_EQ(TakeBusyFile(context_, Path()), BusyFileLock::kTaken);
    EXPECT_EQ(dir_.ReadFile("TESSLIN.BSY"),
              BusyFileLine(CurrentBusyFileOwner()));
    const std::string id = std::to_string(deadId);
    // Comparing whole vectors also proves that there is exactly one entry. The pid in it is the
    // dead run's, not that of the run taking over.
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
  // An empty file names no owner, so nothing shows that its maker is gone: it must be neither
  // overwritten nor logged.
  dir_.WriteFile("TESSLIN.BSY", "");
  EXPECT_EQ(TakeBusyFile(context_, Path()), BusyFileLock::kHeld);
  EXPECT_EQ(dir_.ReadFile("TESSLIN.BSY"), "");
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(BusyFileTest, NoBusyFileWhereNoneCanBeMade) {
  // The parent directory does not exist, so creating the file fails with ENOENT. The result is
  // kUntaken and not kHeld, which lets a caller tell "no lock possible" from "another run is at
  // work".
  EXPECT_EQ(TakeBusyFile(context_, dir_.Path("missing/TESSLIN.BSY")),
            BusyFileLock::kUntaken);
  // The keeper learns that this run works without the lock.
  EXPECT_EQ(LogTexts(),
            std::vector<std::string>{
                "! Busy file not created: " + dir_.Path("missing/TESSLIN.BSY") +
                ": " + ErrorText(ENOENT) + "; working without the lock."});
}

}  // namespace
}  // namespace tess
