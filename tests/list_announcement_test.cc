// The weekly announcement over whole runs, in this process with a fixed
// clock: the stored echomail message byte for byte in both languages, one
// announcement per publication day unless the lists change, and an echo
// area that cannot take it (missing, the netmail directory, unwritable)
// losing nothing.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "msgarea/message_serial.h"
#include "msgarea/stored_message.h"
#include "platform/file_time.h"
#include "platform/path.h"
#include "run/run_program.h"
#include "testing/fake_env.h"
#include "testing/faulty_file_system.h"
#include "testing/scoped_temp_dir.h"
#include "util/dates.h"

namespace tess {
namespace {

namespace fs = std::filesystem;

// A fixture builds a small keeper's home in a temporary directory, and each test writes its
// configuration, calls the whole program in process through Run, and reads back messages, lists
// and console text. The state carried from one run to the next lies on disk in that home: stored
// segments, lists, the announcement record and the serial store, so the order of runs within a
// test matters. Expected messages are put together here byte by byte, with a checksum worked out
// independently of the program. Both fixed days are Fridays, matching the PUBLISH FR line, and
// give day numbers 345 and 352.
constexpr LocalTime kLastWeek{2026, 12, 11, 10, 0, 0, 0};
constexpr LocalTime kToday{2026, 12, 18, 10, 0, 0, 0};

// Every line gets CR LF, the last one included; no lines give an empty text.
std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// CRC-32 as file echoes give it, bit by bit.
uint32_t Crc32(const std::string& bytes) {
  // The register starts with all bits set and is complemented at the end, as the usual CRC-32
  // asks; empty input therefore gives 0.
  uint32_t crc = 0xFFFFFFFF;
  for (const char c : bytes) {
    // Without the cast a byte of 0x80 or more could be sign-extended where char is signed, and
    // would flip the upper 24 bits as well.
    crc ^= static_cast<uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) {
      // Bits leave at the low end, so the polynomial stands in its reflected form.
      crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
  }
  return ~crc;
}

// The directory separator a configured directory is completed with.
std::string Sep() { return std::string(1, DirectorySeparator()); }

std::string Hex(uint32_t value) {
  // Eight digits and the closing NUL. Small values are padded with zeros, so 0x1A gives 0000001A
  // and the width in the file lines is constant.
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Fails making a file in a directory whose path holds "locked", as a
// directory the keeper may not write to would.
class LockedAreas : public FaultyFileSystem {
 public:
  explicit LockedAreas(FileSystem& base) : FaultyFileSystem(base) {}
  int CreateUniqueFile(const std::string& directory, const std::string& prefix,
                       std::string* name,
                       std::unique_ptr<File>* file) override {
    // The match is on any part of the directory path, not on its last name alone, so no other
    // directory of the fixture may contain the word.
    if (locked && directory.find("locked") != std::string::npos) {
      return EACCES;
    }
    return FaultyFileSystem::CreateUniqueFile(directory, prefix, name, file);
  }
  int Open(const std::string& path, FileOpen how,
           std::unique_ptr<File>* file) override {
    // Both ways of reading still pass, so the area can be looked at while every other way of
    // opening a file there fails.
    if (locked && path.find("locked") != std::string::npos &&
        how != FileOpen::kReadOnly && how != FileOpen::kReadRegular) {
      return EACCES;
    }
    return FaultyFileSystem::Open(path, how, file);
  }
  // Off at first, so that setup and earlier runs can write; a test turns it on and off between
  // runs. Calls through std::filesystem do not pass here and are never refused.
  bool locked = false;
};

class ListAnnouncementTest : public ::testing::Test {
 protected:
  // The directories must exist before the nodelist and segments are written into them. The three
  // segments hold 2, 1 and 1 points, the 4 points that the expected texts start from. Boss 200 is
  // Down in the nodelist and its segment dates from 1 October, so it turns up in both warning
  // lists; the other two are listed normally.
  ListAnnouncementTest() : files_(FileSystem::Default()) {
    for (const char* dir : {"inbound", "accepted", "rejected", "netmail",
                            "lists", "nodelist", "echo", "locked"}) {
      fs::create_directories(home_.Path(dir));
    }
    home_.WriteFile(
        "nodelist/NODELIST.150",
        CrLfLines({";A Test nodelist",
                   "Zone,2,Zone_Two,Land,Zoe_Zone,49-10-100000,9600,CM",
                   "Host,240,Net_240,Town,Hanna_Host,49-30-100000,9600,CM",
                   ",1,Keepers_BBS,Town,Kim_Keeper,49-30-999999,9600,CM",
                   ",100,Lighthouse_BBS,Town,Anna_Boss,49-30-1234567,9600,XA",
                   "Down,200,Birch_BBS,Town,Otto_Boss,49-30-555555,9600,XA",
                   ",300,Fresh_BBS,Town,Fritz_Boss,49-30-333333,9600,XA"}));
    // Against kToday this segment is 17 days old, within the 30 of STALEDAYS but not of this week.
    Store("BOSS100.PNT", "240/100,Town,Anna_Boss,49-30-1234567", 2,
          LocalTime{2026, 12, 1, 9, 0, 0, 0});
    Store("BOSS200.PNT", "240/200,Town,Otto_Boss,49-30-555555", 1,
          LocalTime{2026, 10, 1, 9, 0, 0, 0});
    // Eight days before kToday, just outside the week: the German test expects no accepted
    // segments for this reason.
    Store("BOSS300.PNT", "240/300,Town,Fritz_Boss,49-30-333333", 1,
          LocalTime{2026, 12, 10, 9, 0, 0, 0});
  }

  // Each call replaces the whole configuration, so nothing of an earlier call remains. Only
  // PDIFF3D is named, not PDIFF4D, which is why the expected file lists hold one pointdiff.
  void Configure(const std::vector<std::string>& extra) {
    std::vector<std::string> lines = {"ADDRESS 2:240/1.5",
                                      "ZONE 2",
                                      "NAME REGION24",
                                      "INBOUND inbound",
                                      "NETMAIL netmail",
                                      "UPDATE accepted",
                                      "WASTE rejected",
                                      "PNTLIST lists",
                                      "PLIST3D PTS24",
                                      "PLIST4D PTS24_4D",
                                      "PDIFF3D PDF24",
                                      "PUBLISH FR",
                                      "NODELIST nodelist/NODELIST",
                                      "STALEDAYS 30",
                                      "HOST 24000 BOSS100.PNT a",
                                      "HOST 24001 BOSS200.PNT b",
                                      "HOST 24002 BOSS300.PNT c"};
    lines.insert(lines.end(), extra.begin(), extra.end());
    home_.WriteFile("TESSLIN.CFG", CrLfLines(lines));
  }

  // A stored segment of `points` points accepted on `day`.
  void Store(const std::string& name, const std::string& boss, int points,
             const LocalTime& day) {
    std::vector<std::string> lines = {"Host,2400" + name.substr(4, 1) + "," +
                                      boss + ",9600,XA"};
    for (int point = 1; point <= points; ++point) {
      lines.push_back("," + std::to_string(point) +
                      ",Desk,Town,Pat_Point,-Unpublished-,9600,MO");
    }
    home_.WriteFile("accepted/" + name, CrLfLines(lines));
    // The acceptance day is the file's modification time, so it is set after the write, which
    // would otherwise leave the real clock's time. A failed assertion here leaves only this
    // function, not the calling test.
    ASSERT_EQ(SetModifiedTime(home_.Path("accepted/" + name), day), 0);
  }

  // Gives the console text. Files, clock and variables come from the fake environment, made afresh
  // for each run; what a run remembers must come from disk.
  std::string Run(const std::vector<std::string>& args,
                  const LocalTime& now = kToday) {
    FakeEnv env;
    env.variables["TESSLIN"] = home_.path();
    env.now = now;
    env.fileSystem = &files_;
    const fs::path previous = fs::current_path();
    // The configured directories are relative, so the run has to start in the home. The exit code
    // is checked with EXPECT, not ASSERT, so that the old directory is restored after a failure
    // too.
    fs::current_path(home_.path());
    EXPECT_EQ(RunProgram(Flavour::kDos, args, env), 0);
    fs::current_path(previous);
    return env.recording_console().text();
  }

  // Messages by file name; other files in the directory are passed over. The map sorts names as
  // text, so 1 comes before 2, but 10 would too.
  std::map<std::string, std::string> Area(const std::string& dir) {
    std::map<std::string, std::string> messages;
    for (const auto& entry : fs::directory_iterator(home_.Path(dir))) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(MessageExtension())) {
        messages[name] = home_.ReadFile(dir + "/" + name);
      }
    }
    return messages;
  }

  // Measures the file as it stands now, so it must be called after the run that wrote it and
  // before a run that may rewrite it. A path without a slash is taken whole, since npos + 1 is 0.
  std::string FileLine(const std::string& path,
                       const std::string& bytesWord = "bytes") {
    const std::string bytes = home_.ReadFile(path);
    return "  " + path.substr(path.rfind('/') + 1) + " " +
           std::to_string(bytes.size()) + " " + bytesWord + ", CRC-32 " +
           Hex(Crc32(bytes));
  }

  ScopedTempDir home_;
  LockedAreas files_;
};

// Low byte first, whatever the host's byte order: 240 is stored as F0 00.
void PutWord(std::string& bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

// A whole stored echomail message from 2:240/1.5, written at kToday.
std::string EchomailBytes(const std::string& toName, const std::string& subject,
                          uint32_t serial,
                          const std::vector<std::string>& text) {
  // Starting from zeros leaves unset fields, such as the destination, at 0 and ends short names
  // with NUL. Each replace puts in as many bytes as it takes out, so the later offsets stay right.
  std::string bytes(kHeaderSize, '\0');
  bytes.replace(kFromNameOffset, 19, "Tessaline V1.27 DOS");
  bytes.replace(kToNameOffset, toName.size(), toName);
  // A longer subject would run into the next header field.
  const std::string cut = subject.substr(0, kMaxSubjectLength);
  bytes.replace(kSubjectOffset, cut.size(), cut);
  bytes.replace(kDateTimeOffset, 19, "18 Dec 26  10:00:00");
  PutWord(bytes, kOrigNodeOffset, 1);
  // The header carries net and node only; point 5 of the address appears in the MSGID and Origin
  // lines.
  PutWord(bytes, kOrigNetOffset, 240);
  PutWord(bytes, kAttributeOffset, kAttrLocal);
  std::vector<std::string> lines = {
      "\x01MSGID: 2:240/1.5 " + SerialText(serial),
      "\x01PID: Tessaline+ V1.27 DOS"};
  lines.insert(lines.end(), text.begin(), text.end());
  lines.push_back("--- Tessaline+ V1.27 DOS");
  lines.push_back(" * Origin: Tessaline+ V1.27 DOS (2:240/1.5)");
  // Lines end with CR alone, unlike the CR LF of the lists, and one NUL closes the text.
  for (const std::string& line : lines) bytes += line + '\r';
  return bytes + '\0';
}

// The expected file lines rest on this checksum, so it is tried on the well-known check input
// first.
TEST_F(ListAnnouncementTest, Crc32OfTheTestIsTheUsualOne) {
  EXPECT_EQ(Hex(Crc32("123456789")), "CBF43926");
}

TEST_F(ListAnnouncementTest, OneAnnouncementPerAreaAndDayUnlessTheListsChange) {
  // The first area names its addressee, with an underscore for the space; the second names none
  // and gets All.
  Configure({"ANNOUNCE echo Pointlist_Readers", "ANNOUNCE locked"});
  Run({"-N"}, kLastWeek);
  // Announced last week already: the record holds that day.
  ASSERT_EQ(Area("echo").size(), 1u);
  // With last week's messages gone, this week's starts again at number 1 and is the only one in
  // the area. The announcement record and the lists are left, since the next run compares with
  // them.
  fs::remove(home_.Path(std::string("echo/1") + MessageExtension()));
  fs::remove(home_.Path(std::string("locked/1") + MessageExtension()));
  // This week BOSS100 adds a point.
  Store("BOSS100.PNT", "240/100,Town,Anna_Boss,49-30-1234567", 3,
        LocalTime{2026, 12, 16, 9, 0, 0, 0});
  // Only the second area refuses; the first must still get its message in the same run.
  files_.locked = true;
  const std::string console = Run({"-N", "-D"});
  EXPECT_NE(console.find("Announcement not written to locked" + Sep() +
                         ": Permission denied"),
            std::string::npos)
      << console;
  EXPECT_TRUE(Area("locked").empty());

  const std::string title =
      "REGION24 Pointlist for Friday, December 18, 2026 -- Day number 352";
  // BOSS100 went from 2 to 3 points, hence 4 to 5 in all and one added. Its new segment is two
  // days old and counts as this week's, while that of BOSS300, eight days old, does not. BOSS200
  // is 78 days old, past the 30 of STALEDAYS.
  const std::vector<std::string> body = {
      "Published files:",
      FileLine("lists/PTS24.352"),
      FileLine("lists/PDF24.352"),
      FileLine("lists/PTS24_4D.352"),
      "",
      "3D list: 3 bosses, 5 points",
      "  previous list (day 345): 3 bosses, 4 points",
      "  1 points added, 0 removed, 0 changed",
      "4D list: 3 bosses, 5 points",
      "  previous list (day 345): 3 bosses, 4 points",
      "  1 points added, 0 removed, 0 changed",
      "",
      "Segments accepted this week: BOSS100.PNT 2:240/100",
      "Bosses not in the nodelist or Down: BOSS200.PNT 2:240/200",
      "Stale segments: BOSS200.PNT 2:240/200",
      ""};
  const std::map<std::string, std::string> echo = Area("echo");
  ASSERT_EQ(echo.size(), 1u);
  // The serial store of the netmail directory counts on from last week.
  const std::string& bytes = echo.begin()->second;
  // 18 is the length of the text searched for, so this points at the first digit of the serial.
  const size_t msgid = bytes.find("\x01MSGID: 2:240/1.5 ") + 18;
  const uint32_t serial = static_cast<uint32_t>(std::stoul(
      bytes.substr(msgid, bytes.find('\r', msgid) - msgid), nullptr, 16));
  // The exact serial depends on the store, so only its lower bound is checked; the value read is
  // then put into the expected message, and all the other bytes are compared exactly.
  EXPECT_GE(serial, ClockSecondsOf(kToday));
  EXPECT_EQ(bytes, EchomailBytes("Pointlist Readers", title, serial, body));

  // A second compile of the day: the lists are the same, the area that
  // failed gets its announcement now, the other none.
  files_.locked = false;
  // The record must be kept per area: one entry for the whole day would silence the area that
  // failed before.
  const std::string again = Run({"-N", "-D"});
  EXPECT_NE(again.find("Lists of day 352 already announced in echo" + Sep()),
            std::string::npos)
      << again;
  EXPECT_EQ(Area("echo").size(), 1u);
  ASSERT_EQ(Area("locked").size(), 1u);
  // The length is given so that the NUL is part of the comparison and a longer name beginning with
  // All would fail.
  EXPECT_EQ(Area("locked").begin()->second.substr(kToNameOffset, 4),
            std::string("All\0", 4));

  // The lists changed: a corrected announcement, once.
  Store("BOSS300.PNT", "240/300,Town,Fritz_Boss,49-30-333333", 2,
        LocalTime{2026, 12, 18, 8, 0, 0, 0});
  // The first run sees the second point of BOSS300 and corrects; the next finds nothing changed. A
  // total of two messages, not three, shows both.
  Run({"-N", "-D"});
  Run({"-N", "-D"});
  const std::map<std::string, std::string> corrected = Area("echo");
  ASSERT_EQ(corrected.size(), 2u);
  const std::string& second =
      corrected.at(std::string("2") + MessageExtension());
  // Too long with the weekday: the day number stays.
  const std::string subject =
      "Corrected: REGION24 Pointlist for December 18, 2026 -- Day number 352";
  // The comparison goes one byte past the longest subject, so any remains of a longer text, or a
  // missing closing NUL, would show. The subject has 69 characters here and would have 77 with the
  // weekday.
  EXPECT_EQ(
      second.substr(kSubjectOffset, kMaxSubjectLength + 1),
      subject + std::string(kMaxSubjectLength + 1 - subject.size(), '\0'));
  EXPECT_NE(second.find("\rThis replaces the earlier announcement: the lists "
                        "were compiled again.\r\rPublished files:\r"),
            std::string::npos);
  EXPECT_NE(second.find("\rSegments accepted this week: BOSS100.PNT "
                        "2:240/100, BOSS300.PNT 2:240/300\r"),
            std::string::npos)
      << second.substr(kHeaderSize);
}

TEST_F(ListAnnouncementTest, GermanAnnouncement) {
  Configure({"LANGUAGE 1", "ANNOUNCE echo"});
  // A test run names the announcement and its record, and writes neither.
  const std::string test = Run({"-N", "-T"});
  // The last "Fertig." is taken, so the names must stand in the closing summary and not merely
  // somewhere earlier on the console.
  const std::string summary = test.substr(test.rfind("Fertig."));
  EXPECT_NE(summary.find(std::string("1") + MessageExtension() + " ("),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("TESSLIN.ANN ("), std::string::npos) << summary;
  EXPECT_TRUE(Area("echo").empty());
  Run({"-N"});
  const std::map<std::string, std::string> echo = Area("echo");
  ASSERT_EQ(echo.size(), 1u);
  // No earlier run wrote a message, so the serial is exactly the clock's seconds. With no earlier
  // list there is no pointdiff and no comparison with a previous list, and an empty list of
  // segments is written as a dash.
  EXPECT_EQ(
      echo.begin()->second,
      EchomailBytes(
          "All",
          // Too long with the weekday: the day number stays.
          "REGION24 Pointliste fuer 18. Dezember 2026 -- Tag-Nummer 352",
          ClockSecondsOf(kToday),
          {"Veroeffentlichte Dateien:", FileLine("lists/PTS24.352", "Bytes"),
           FileLine("lists/PTS24_4D.352", "Bytes"), "",
           "3D-Liste: 3 Bosse, 4 Points", "4D-Liste: 3 Bosse, 4 Points", "",
           "Diese Woche angenommene Segmente: -",
           "Bosse nicht in der Nodeliste oder Down: BOSS200.PNT 2:240/200",
           "Veraltete Segmente: BOSS200.PNT 2:240/200", ""}));
}

// A region of many bosses: every line stays within 79 characters, and
// every boss accepted this week is named.
TEST_F(ListAnnouncementTest, LongListsWrapWithin79Characters) {
  // Sixty entries such as "BOSS1000.PNT 2:240/1000", 23 characters each before the separators,
  // come to far more than one line.
  std::vector<std::string> sources = {"ANNOUNCE echo"};
  for (int boss = 0; boss < 60; ++boss) {
    const std::string name = "BOSS" + std::to_string(1000 + boss) + ".PNT";
    sources.push_back("HOST " + std::to_string(25000 + boss) + " " + name +
                      " p");
    home_.WriteFile("accepted/" + name,
                    CrLfLines({"Host," + std::to_string(25000 + boss) +
                               ",240/" + std::to_string(1000 + boss) +
                               ",Town,Some_One,49-30-1,9600,XA"}));
    // One day before the run, so that all sixty count as accepted this week.
    ASSERT_EQ(SetModifiedTime(home_.Path("accepted/" + name),
                              LocalTime{2026, 12, 17, 9, 0, 0, 0}),
              0);
  }
  Configure(sources);
  Run({"-N"});
  ASSERT_EQ(Area("echo").size(), 1u);
  const std::string text = Area("echo").begin()->second.substr(kHeaderSize);
  size_t start = 0;
  // Each CR closes a line and is not counted in its width. The start moves on before the next
  // search; what follows the last CR is only the closing NUL.
  for (size_t end = text.find('\r'); end != std::string::npos;
       start = end + 1, end = text.find('\r', start)) {
    EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
  }
  for (int boss = 0; boss < 60; ++boss) {
    // Name and address are searched for as one text, so a wrap between the two would fail as well.
    EXPECT_NE(text.find("BOSS" + std::to_string(1000 + boss) + ".PNT 2:240/" +
                        std::to_string(1000 + boss)),
              std::string::npos);
  }
}

// Nothing is announced where it cannot go, and nothing when no list was
// published; the netmail directory never takes echomail.
TEST_F(ListAnnouncementTest, NoAnnouncementWhereItCannotGoOrOfNothing) {
  struct Case {
    std::vector<std::string> lines;
    std::string warning;
  };
  // An ordinary file, to show that a path which exists is not enough: it has to be a directory.
  home_.WriteFile("afile", "");
  // The netmail directory is given once relative and once as a full path; both must be recognized
  // as the same place.
  const Case cases[] = {
      {{"ANNOUNCE missing"},
       "ANNOUNCE missing" + Sep() +
           ": no such directory, nothing announced there."},
      {{"ANNOUNCE afile"},
       "ANNOUNCE afile" + Sep() +
           ": no such directory, nothing announced there."},
      {{"ANNOUNCE netmail"},
       "ANNOUNCE netmail" + Sep() +
           ": it is the NETMAIL directory, nothing announced there."},
      {{"ANNOUNCE " + home_.Path("netmail")},
       "ANNOUNCE " + home_.Path("netmail") + Sep() +
           ": it is the NETMAIL directory, nothing announced there."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    Configure(c.lines);
    const std::string console = Run({"-N"});
    EXPECT_NE(console.find(c.warning), std::string::npos) << console;
    // With no area announced in, no record may be made either; one would make a later run take the
    // day as done.
    EXPECT_FALSE(fs::exists(home_.Path("TESSLIN.ANN")));
  }
  EXPECT_EQ(Area("netmail").size(), 0u);

  // A prolog that cannot be read holds both lists back.
  Configure({"ANNOUNCE echo", "CPRIGHT lists"});
  Run({"-N"});
  EXPECT_TRUE(Area("echo").empty());
  // Updates only: no compile, no announcement.
  Configure({"ANNOUNCE echo"});
  Run({});
  EXPECT_TRUE(Area("echo").empty());
  // Covers the last two runs together, since neither may leave a record.
  EXPECT_FALSE(fs::exists(home_.Path("TESSLIN.ANN")));
}

}  // namespace
}  // namespace tess
