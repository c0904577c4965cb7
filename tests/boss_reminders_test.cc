// Reminders to the bosses of stale segments over whole runs, in this
// process with a fixed clock: the stored messages byte for byte in both
// languages, the reminder record across runs, and what could lose or
// repeat a reminder (a record that cannot be written or trusted, a run
// killed between message and record, the clock set back, a long list of
// bosses, a boss without a route).

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "msgarea/message_serial.h"
#include "msgarea/stored_message.h"
#include "platform/child_process.h"
#include "platform/file_time.h"
#include "run/run_program.h"
#include "testing/fake_env.h"
#include "testing/faulty_file_system.h"
#include "testing/scoped_temp_dir.h"
#include "util/dates.h"

namespace tess {
namespace {

namespace fs = std::filesystem;

constexpr LocalTime kToday{2026, 12, 18, 12, 0, 0, 0};
constexpr LocalTime kAccepted{2026, 11, 1, 9, 30, 0, 0};  // 47 days before

LocalTime DaysAfter(const LocalTime& day, int days) {
  const int32_t wanted = DayNumber(day.year, day.month, day.day) + days;
  LocalTime moved = day;
  // Walks the calendar: the tests move a few dozen days at most.
  moved.day = 1;
  while (DayNumber(moved.year, moved.month, 1) > wanted) {
    if (--moved.month == 0) {
      moved.month = 12;
      --moved.year;
    }
  }
  while (true) {
    LocalTime next = moved;
    if (++next.month == 13) {
      next.month = 1;
      ++next.year;
    }
    if (DayNumber(next.year, next.month, 1) > wanted) break;
    moved = next;
  }
  moved.day = wanted - DayNumber(moved.year, moved.month, 1) + 1;
  return moved;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A file system that fails the rename that puts the reminder record in
// place, as a full disk or a read-only home would, while `failing`.
class RecordFaults : public FaultyFileSystem {
 public:
  explicit RecordFaults(FileSystem& base) : FaultyFileSystem(base) {}
  int RenameFile(const std::string& from, const std::string& to) override {
    if (failing && to.ends_with("TESSLIN.RMD")) return ENOSPC;
    return FaultyFileSystem::RenameFile(from, to);
  }
  bool failing = false;
};

struct Outcome {
  int exitCode = -1;
  std::string console;
};

class BossRemindersTest : public ::testing::Test {
 protected:
  BossRemindersTest() {
    files_ = std::make_unique<RecordFaults>(FileSystem::Default());
    for (const char* dir :
         {"inbound", "accepted", "rejected", "netmail", "lists", "nodelist"}) {
      fs::create_directories(home_.Path(dir));
    }
    home_.WriteFile(
        "nodelist/NODELIST.150",
        CrLfLines({";A Test nodelist",
                   "Zone,2,Zone_Two,Land,Zoe_Zone,49-10-100000,9600,CM",
                   "Region,24,Region_24,Land,Rita_Region,49-40-111111,9600,CM",
                   ",10,Harbour_BBS,Land,Ingo_Node,49-40-222222,9600,XA",
                   "Host,240,Net_240,Town,Hanna_Host,49-30-100000,9600,CM",
                   ",1,Keepers_BBS,Town,Kim_Keeper,49-30-999999,9600,CM",
                   ",100,Lighthouse_BBS,Town,Anna_Boss,49-30-1234567,9600,XA",
                   "Down,200,Birch_BBS,Town,Otto_Boss,49-30-555555,9600,XA",
                   ",300,Fresh_BBS,Town,Fritz_Boss,49-30-333333,9600,XA",
                   ",400,Quiet_BBS,Town,,49-30-444444,9600,XA"}));
  }

  void Configure(const std::vector<std::string>& extra) {
    std::vector<std::string> lines = {"ADDRESS 2:240/1",
                                      "ZONE 2",
                                      "NAME TEST",
                                      "INBOUND inbound",
                                      "NETMAIL netmail",
                                      "UPDATE accepted",
                                      "WASTE rejected",
                                      "PNTLIST lists",
                                      "PLIST3D PTS24",
                                      "PLIST4D PTS24_4D",
                                      "NODELIST nodelist/NODELIST",
                                      "STALEDAYS 30",
                                      "REMIND TRUE"};
    lines.insert(lines.end(), extra.begin(), extra.end());
    home_.WriteFile("TESSLIN.CFG", CrLfLines(lines));
  }

  // A stored segment accepted on `day`.
  void Store(const std::string& name, const std::string& hostLine,
             const LocalTime& day = kAccepted) {
    home_.WriteFile("accepted/" + name,
                    CrLfLines({hostLine,
                               ",1,Desk,Town,Pat_Point,-Unpublished-,9600,"
                               "MO"}));
    ASSERT_EQ(SetModifiedTime(home_.Path("accepted/" + name), day), 0);
  }

  // The example region: a boss listed, one Down, one fresh, one whose
  // host line names no sysop, a region coordinator on a point.
  void MakeRegion() {
    Configure({"KILLSENT TRUE", "HOST 24000 BOSS100.PNT a",
               "HOST 24001 BOSS200.PNT b", "HOST 24002 BOSS300.PNT c",
               "HOST 24003 BOSS400.PNT d",
               "REGION 24100 REGION24.PNT 2:24/10.3 e"});
    Store("BOSS100.PNT",
          "Host,24000,240/100,Town,Anna_Boss,49-30-1234567,9600,XA");
    Store("BOSS200.PNT",
          "Host,24001,240/200,Town,Otto_Boss,49-30-555555,9600,XA");
    Store("BOSS300.PNT",
          "Host,24002,240/300,Town,Fritz_Boss,49-30-333333,9600,XA",
          DaysAfter(kToday, -3));
    Store("BOSS400.PNT", "Host,24003,240/400,Town,,49-30-444444,9600,XA");
    Store("REGION24.PNT",
          "Region,24100,Region_24,Land,Ingo_Node,49-40-222222,9600,XA");
  }

  Outcome Run(const std::vector<std::string>& args,
              const LocalTime& now = kToday) {
    FakeEnv env;
    env.variables["TESSLIN"] = home_.path();
    env.now = now;
    env.fileSystem = files_.get();
    const fs::path previous = fs::current_path();
    fs::current_path(home_.path());
    Outcome outcome;
    outcome.exitCode = RunProgram(Flavour::kDos, args, env);
    fs::current_path(previous);
    outcome.console = env.recording_console().text();
    return outcome;
  }

  // The stored messages by number.
  std::map<int, std::string> Messages() {
    std::map<int, std::string> messages;
    for (const auto& entry : fs::directory_iterator(home_.Path("netmail"))) {
      const std::string name = entry.path().filename().string();
      if (!name.ends_with(MessageExtension())) continue;
      messages[std::stoi(name)] = home_.ReadFile("netmail/" + name);
    }
    return messages;
  }

  // The addressees of the stored messages, in number order.
  std::vector<std::string> ToNames() {
    std::vector<std::string> names;
    for (const auto& [number, bytes] : Messages()) {
      names.push_back(bytes.substr(kToNameOffset, 36).c_str());
    }
    return names;
  }

  std::string Record() { return home_.ReadFile("TESSLIN.RMD"); }

  ScopedTempDir home_;
  std::unique_ptr<RecordFaults> files_;
};

void PutWord(std::string& bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

void PutText(std::string& bytes, size_t offset, const std::string& text) {
  bytes.replace(offset, text.size(), text);
}

// A whole stored message as the run writes it.
struct Expected {
  std::string toName;
  std::string subject;
  uint16_t destNet, destNode;
  uint16_t attribute;
  std::vector<std::string> lines;
};

std::string MessageBytes(const Expected& expected, const LocalTime& now) {
  std::string bytes(kHeaderSize, '\0');
  PutText(bytes, kFromNameOffset, "Tessaline V1.27 DOS");
  PutText(bytes, kToNameOffset, expected.toName);
  PutText(bytes, kSubjectOffset, expected.subject);
  const char* months[] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char date[20];
  std::snprintf(date, sizeof date, "%02d %s %02d  %02d:%02d:%02d", now.day,
                months[now.month], now.year % 100, now.hour, now.minute,
                now.second);
  PutText(bytes, kDateTimeOffset, date);
  PutWord(bytes, kDestNodeOffset, expected.destNode);
  PutWord(bytes, kOrigNodeOffset, 1);
  PutWord(bytes, kOrigNetOffset, 240);
  PutWord(bytes, kDestNetOffset, expected.destNet);
  PutWord(bytes, kAttributeOffset, expected.attribute);
  for (const std::string& line : expected.lines) bytes += line + '\r';
  return bytes + '\0';
}

TEST_F(BossRemindersTest, StaleBossesAreRemindedOncePerPeriod) {
  MakeRegion();
  const Outcome first = Run({"-N"});
  ASSERT_EQ(first.exitCode, 0) << first.console;

  // Configuration order; the Down boss and the fresh one get none.
  const std::map<int, std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 3u) << first.console;
  const uint32_t serial = ClockSecondsOf(kToday);
  auto lines = [&](const std::string& head, uint32_t offset,
                   const std::string& file,
                   const std::vector<std::string>& extra = {}) {
    std::vector<std::string> all = {"\x01INTL " + head + " 2:240/1"};
    all.insert(all.end(), extra.begin(), extra.end());
    all.push_back("\x01MSGID: 2:240/1 " + SerialText(serial + offset));
    all.push_back("\x01PID: Tessaline+ V1.27 DOS");
    all.push_back("Your pointlist segment " + file +
                  " was last accepted on 01 Nov 2026, 47 days ago.");
    all.push_back("");
    all.push_back("If it is still current, please send it again - thank you !");
    all.push_back("");
    all.push_back("--- Tessaline+ V1.27 DOS");
    return all;
  };
  const uint16_t attribute = kAttrPrivate | kAttrKillSent | kAttrLocal;
  const Expected expected[] = {
      {"Anna Boss", "Reminder: pointlist segment BOSS100.PNT", 240, 100,
       attribute, lines("2:240/100", 0, "BOSS100.PNT")},
      {"SysOp", "Reminder: pointlist segment BOSS400.PNT", 240, 400, attribute,
       lines("2:240/400", 1, "BOSS400.PNT")},
      {"Ingo Node", "Reminder: pointlist segment REGION24.PNT", 24, 10,
       attribute, lines("2:24/10", 2, "REGION24.PNT", {"\x01TOPT 3"})},
  };
  int index = 0;
  for (const auto& [number, bytes] : messages) {
    SCOPED_TRACE(number);
    EXPECT_EQ(bytes, MessageBytes(expected[index++], kToday));
  }
  EXPECT_EQ(Record(),
            CrLfLines({"; Tessaline reminders: file, boss, day, SENT or "
                       "NOROUTE",
                       "BOSS100.PNT 2:240/100 2026-12-18 SENT",
                       "BOSS200.PNT 2:240/200 2026-12-18 NOROUTE",
                       "BOSS400.PNT 2:240/400 2026-12-18 SENT",
                       "REGION24.PNT 2:24/10.3 2026-12-18 SENT"}));
  EXPECT_NE(first.console.find("Reminding 2:240/100 of BOSS100.PNT, not "
                               "updated for 47 days"),
            std::string::npos);
  EXPECT_NE(first.console.find("No reminder to 2:240/200 for BOSS200.PNT: "
                               "listed Down"),
            std::string::npos);

  // The next day: nothing new, and the Down boss is not named again.
  const Outcome nextDay = Run({"-N"}, DaysAfter(kToday, 1));
  EXPECT_EQ(Messages().size(), 3u) << nextDay.console;
  EXPECT_EQ(nextDay.console.find("No reminder"), std::string::npos);
  // 30 days on, the boss that was fresh has gone stale: its first
  // reminder; the others wait for more than 30 days after theirs.
  Run({"-N"}, DaysAfter(kToday, 30));
  EXPECT_EQ(ToNames(), (std::vector<std::string>{"Anna Boss", "SysOp",
                                                 "Ingo Node", "Fritz Boss"}));
  // A boss whose new update was accepted meanwhile is not reminded and
  // leaves the record.
  Store("BOSS400.PNT", "Host,24003,240/400,Town,,49-30-444444,9600,XA",
        DaysAfter(kToday, 20));
  const Outcome next = Run({"-N"}, DaysAfter(kToday, 31));
  EXPECT_EQ(ToNames(),
            (std::vector<std::string>{"Anna Boss", "SysOp", "Ingo Node",
                                      "Fritz Boss", "Anna Boss", "Ingo Node"}))
      << next.console;
  EXPECT_EQ(Record(),
            CrLfLines({"; Tessaline reminders: file, boss, day, SENT or "
                       "NOROUTE",
                       "BOSS100.PNT 2:240/100 2027-01-18 SENT",
                       "BOSS200.PNT 2:240/200 2026-12-18 NOROUTE",
                       "REGION24.PNT 2:24/10.3 2027-01-18 SENT",
                       "BOSS300.PNT 2:240/300 2027-01-17 SENT"}));

  // -S shows the day of the last reminder.
  const Outcome overview = Run({"-S"}, DaysAfter(kToday, 31));
  const std::string& text = overview.console;
  EXPECT_EQ(text.substr(text.find(" Fake")),
            " Fake File         Boss      Stored      Days  Pts Rejected "
            "Nodelist Reminded\n"
            "24000 BOSS100.PNT  2:240/100 01 Nov 2026   78*   1 -        "
            "listed   18 Jan 2027\n"
            "24001 BOSS200.PNT  2:240/200 01 Nov 2026   78*   1 -        "
            "Down     no route\n"
            "24002 BOSS300.PNT  2:240/300 15 Dec 2026   34*   1 -        "
            "listed   17 Jan 2027\n"
            "24003 BOSS400.PNT  2:240/400 07 Jan 2027   11    1 -        "
            "listed   -\n"
            "24100 REGION24.PNT 2:24/10   01 Nov 2026   78*   1 -        "
            "listed   18 Jan 2027\n"
            "Sources 5, stored 5, points 5, rejected 0, not listed/Down 1, "
            "stale (*) 4\n");
}

TEST_F(BossRemindersTest, GermanReminderWithReplacedText) {
  Configure({"LANGUAGE 1", "HOST 24000 BOSS100.PNT a",
             "ERRMSG1 F Segment %f, zuletzt %d (%a Tage), 100% veraltet."});
  Store("BOSS100.PNT",
        "Host,24000,240/100,Town,Anna_Boss,49-30-1234567,9600,XA");
  const Outcome run = Run({"-N"});
  const std::map<int, std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1u) << run.console;
  EXPECT_EQ(
      messages.begin()->second,
      MessageBytes({"Anna Boss",
                    "Erinnerung: Pointlist-Segment BOSS100.PNT",
                    240,
                    100,
                    kAttrPrivate | kAttrLocal,
                    {"\x01INTL 2:240/100 2:240/1",
                     "\x01MSGID: 2:240/1 " + SerialText(ClockSecondsOf(kToday)),
                     "\x01PID: Tessaline+ V1.27 DOS",
                     "Segment BOSS100.PNT, zuletzt 01 Nov 2026 (47 Tage), 100% "
                     "veraltet.",
                     "",
                     "Wenn es noch aktuell ist, schicke es mir bitte erneut - "
                     "danke !",
                     "", "--- Tessaline+ V1.27 DOS"}},
                   kToday));
  EXPECT_NE(run.console.find("Erinnere 2:240/100 an BOSS100.PNT, nicht "
                             "erneuert seit 47 Tagen"),
            std::string::npos)
      << run.console;
}

// A record the run cannot trust or write sends nothing, says so, and stays
// as it was; once it can be written again, every boss is reminded once.
TEST_F(BossRemindersTest, ARecordThatCannotBeTrustedOrWrittenSendsNothing) {
  MakeRegion();
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string warning;
  };
  const std::string record = home_.Path("TESSLIN.RMD");
  const Case cases[] = {
      {"directory", [&] { fs::create_directory(record); },
       "is not a plain file; no reminders are sent."},
      {"link",
       [&] {
         home_.WriteFile("elsewhere", "");
         // Where links are not to be had, a directory stands in.
         if (MachineIsPosix()) {
           fs::create_symlink(home_.Path("elsewhere"), record);
         } else {
           fs::create_directory(record);
         }
       },
       "is not a plain file; no reminders are sent."},
      {"cut short",
       [&] { home_.WriteFile("TESSLIN.RMD", "BOSS100.PNT 2:240/100 2026-1"); },
       "damaged in line 1; no reminders are sent until it is repaired or "
       "removed."},
      {"unwritable", [&] { files_->failing = true; },
       "not written: No space left on device; no reminders are sent."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    const Outcome run = Run({"-N"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(Messages().empty()) << run.console;
    EXPECT_NE(run.console.find(c.warning), std::string::npos) << run.console;
    // A second compile alike: still nothing.
    EXPECT_TRUE(Messages().empty()) << Run({"-N"}).console;
    files_->failing = false;
    fs::remove_all(record);
    fs::remove(home_.Path("elsewhere"));
  }
  ASSERT_EQ(Run({"-N"}).exitCode, 0);
  EXPECT_EQ(ToNames(),
            (std::vector<std::string>{"Anna Boss", "SysOp", "Ingo Node"}));
}

// A run that ends between a message and the record of it (here: the
// record cannot be put in place after the first message) leaves that one
// message unrecorded: the next run sends it once more, and nothing else
// twice.
TEST_F(BossRemindersTest, ARunKilledAfterAMessageRepeatsAtMostThatOne) {
  MakeRegion();
  // The record is written once before the first message, then after it.
  int renames = 0;
  struct AfterFirst : RecordFaults {
    using RecordFaults::RecordFaults;
    int* count = nullptr;
    int RenameFile(const std::string& from, const std::string& to) override {
      if (to.ends_with("TESSLIN.RMD") && ++*count == 2) return EIO;
      return RecordFaults::RenameFile(from, to);
    }
  };
  auto faulty = std::make_unique<AfterFirst>(FileSystem::Default());
  faulty->count = &renames;
  files_ = std::move(faulty);
  const Outcome killed = Run({"-N"});
  EXPECT_EQ(ToNames(), (std::vector<std::string>{"Anna Boss"}))
      << killed.console;

  const Outcome next = Run({"-N"}, DaysAfter(kToday, 1));
  EXPECT_EQ(ToNames(), (std::vector<std::string>{"Anna Boss", "Anna Boss",
                                                 "SysOp", "Ingo Node"}))
      << next.console;
  Run({"-N"}, DaysAfter(kToday, 2));
  EXPECT_EQ(Messages().size(), 4u);
}

// The clock set back and forward again sends nothing early; a clock ahead
// of a reminder day reminds no sooner than a period after the day it was
// taken back to.
TEST_F(BossRemindersTest, AClockSetBackStartsNoStorm) {
  Configure({"HOST 24000 BOSS100.PNT a"});
  Store("BOSS100.PNT",
        "Host,24000,240/100,Town,Anna_Boss,49-30-1234567,9600,XA",
        DaysAfter(kToday, -100));
  Run({"-N"});
  ASSERT_EQ(Messages().size(), 1u);
  for (const int days : {-10, -9, 0, 20}) {
    SCOPED_TRACE(days);
    Run({"-N"}, DaysAfter(kToday, days));
    EXPECT_EQ(Messages().size(), 1u);
  }
  EXPECT_NE(Record().find("BOSS100.PNT 2:240/100 2026-12-08 SENT"),
            std::string::npos)
      << Record();
  Run({"-N"}, DaysAfter(kToday, 21));
  EXPECT_EQ(Messages().size(), 2u);
}

// Two homes that write into one netmail directory: each reminds its own
// boss once, the messages take distinct numbers and MSGID serials, and
// each home keeps its own record.
TEST_F(BossRemindersTest, TwoHomesShareOneNetmailDirectory) {
  ScopedTempDir other;
  const std::string netmail = home_.Path("netmail");
  Configure({"HOST 24000 BOSS100.PNT a"});
  Store("BOSS100.PNT",
        "Host,24000,240/100,Town,Anna_Boss,49-30-1234567,9600,XA");
  other.WriteFile(
      "TESSLIN.CFG",
      CrLfLines({"ADDRESS 2:240/1", "ZONE 2", "NETMAIL " + netmail, "UPDATE up",
                 "WASTE waste", "PNTLIST lists", "PLIST3D PTS25",
                 "PLIST4D PTS25_4D", "STALEDAYS 30", "REMIND TRUE",
                 "HOST 25000 OTHER.PNT a"}));
  other.WriteFile("up/OTHER.PNT",
                  CrLfLines({"Host,25000,240/300,Town,Fritz_Boss,49-30-1,9600,"
                             "XA"}));
  ASSERT_EQ(SetModifiedTime(other.Path("up/OTHER.PNT"), kAccepted), 0);

  for (int round = 0; round < 2; ++round) {
    Run({"-N"});
    FakeEnv env;
    env.variables["TESSLIN"] = other.path();
    env.now = kToday;
    const fs::path previous = fs::current_path();
    fs::current_path(other.path());
    EXPECT_EQ(RunProgram(Flavour::kDos, {"-N"}, env), 0);
    fs::current_path(previous);
  }
  EXPECT_EQ(ToNames(), (std::vector<std::string>{"Anna Boss", "Fritz Boss"}));
  std::vector<std::string> msgids;
  for (const auto& [number, bytes] : Messages()) {
    const size_t at = bytes.find("\x01MSGID: ");
    msgids.push_back(bytes.substr(at, bytes.find('\r', at) - at));
  }
  ASSERT_EQ(msgids.size(), 2u);
  EXPECT_NE(msgids[0], msgids[1]);
  EXPECT_NE(Record().find("BOSS100.PNT"), std::string::npos);
  EXPECT_EQ(Record().find("OTHER.PNT"), std::string::npos);
  EXPECT_NE(other.ReadFile("TESSLIN.RMD").find("OTHER.PNT 2:240/300"),
            std::string::npos);
}

// Hundreds of stale bosses: each reminded once, in configuration order,
// and a test run foretells exactly that.
TEST_F(BossRemindersTest, HundredsOfStaleBossesEachOnceInOrder) {
  constexpr int kBosses = 300;
  std::vector<std::string> sources;
  std::string nodes;
  for (int boss = 0; boss < kBosses; ++boss) {
    // Configured in the opposite order of their node numbers.
    const int node = 1000 + kBosses - boss;
    sources.push_back("HOST " + std::to_string(30000 + boss) + " B" +
                      std::to_string(node) + ".PNT p");
    nodes += "," + std::to_string(node) + ",BBS,Town,Sysop_" +
             std::to_string(node) + ",49-30-1,9600,XA\r\n";
  }
  Configure(sources);
  home_.WriteFile("nodelist/NODELIST.150",
                  home_.ReadFile("nodelist/NODELIST.150") + nodes);
  for (int boss = 0; boss < kBosses; ++boss) {
    const int node = 1000 + kBosses - boss;
    Store("B" + std::to_string(node) + ".PNT",
          "Host," + std::to_string(30000 + boss) + ",240/" +
              std::to_string(node) + ",Town,Sysop_" + std::to_string(node) +
              ",49-30-1,9600,XA");
  }
  const Outcome test = Run({"-N", "-T"});
  EXPECT_NE(test.console.find(std::string("300") + MessageExtension() + " ("),
            std::string::npos);
  EXPECT_NE(test.console.find("would write TESSLIN.RMD ("), std::string::npos)
      << test.console.substr(test.console.rfind("Ready."));
  EXPECT_TRUE(Messages().empty());

  Run({"-N"});
  std::vector<std::string> expected;
  for (int boss = 0; boss < kBosses; ++boss) {
    expected.push_back("Sysop " + std::to_string(1000 + kBosses - boss));
  }
  EXPECT_EQ(ToNames(), expected);
  Run({"-N"}, DaysAfter(kToday, 7));
  EXPECT_EQ(Messages().size(), static_cast<size_t>(kBosses));
}

}  // namespace
}  // namespace tess
