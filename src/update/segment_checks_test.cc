#include "update/segment_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_files.h"
#include "update/update_test_support.h"
#include "util/text.h"

namespace tess {
namespace {

// Passes every check of a HOST source without a password: 100 is the source's fakenet, and sysop
// and phone agree with the nodelist entry. The location does not, as the nodelist has "Somewhere",
// so this line also shows that the location is not compared.
constexpr char kGoodHost[] = "Host,100,240/1234,Town,Bert_Boss,49-4-4,9600,CM";

// The expected log lines in full, with the mark of their level in front: "- " for errors and "# "
// for the progress of the comparison.
constexpr char kEr02[] = "- ER#02 - invalid or missing password !";
constexpr char kEr03[] = "- ER#03 - invalid or missing \"Host,\"-entry !";
constexpr char kEr04[] = "- ER#04 - invalid or missing fakenet no. !";
constexpr char kEr05[] =
    "- ER#05 - invalid or missing node no., please use \",<net>/<node>,\" "
    "format !";
constexpr char kEr06[] = "- ER#06 - invalid or missing phone no. !";
constexpr char kEr07[] = "- ER#07 - invalid or missing baud rate !";
constexpr char kEr08[] =
    "- ER#08 - invalid or missing sysop name or phone no. !";
constexpr char kEr09[] = "- ER#09 - You are not listed !";
constexpr char kEr10[] = "- ER#10 - invalid or missing point no. !";
constexpr char kEr11[] =
    "- ER#11 - invalid or missing phone no. of point with own bbs !";
constexpr char kEr12[] = "- ER#12 - nodelist not found !";
constexpr char kComparing[] = "# Comparing with nodelist.";
constexpr char kOk[] = "# OK.";

// Prints the errors as three hex digits, then the kind as a number (0 point, 1 host, 2 region) and
// the fields. Bit 0 is ER#02, so "03C" has bits 2 to 5 set and means ER#04 to ER#07, while "220"
// has bits 5 and 9 and means ER#07 and ER#11.
std::string Describe(const SegmentLine& line) {
  char bits[8];
  std::snprintf(bits, sizeof bits, "%03X", static_cast<unsigned>(line.errors));
  return std::string(bits) + " " + std::to_string(static_cast<int>(line.kind)) +
         "|" + line.number + "|" + line.systemName + "|" + line.location + "|" +
         line.sysopName + "|" + line.phone + "|" + line.speed + "|" +
         line.flags;
}

class SegmentChecksTest : public ::testing::Test, public UpdateFixture {
 protected:
  // Runs before each test body, so a test that wants no nodelist has to remove the file itself.
  SegmentChecksTest() { WriteNodelist(); }

  // Checks the update made of `lines`; update_ keeps the checked lines.
  SegmentCheck Check(const UpdateSource& source,
                     const std::vector<std::string>& lines) {
    // The lookup is built anew on each call, so a test may change the settings or remove the
    // nodelist before calling. The update is a member because the checks change its lines in place
    // and the tests read them afterwards.
    update_ = ParseUpdateLines(lines);
    NewestNodelist newest(context);
    NodelistLookup nodelist(context, newest);
    return CheckSegment(context, source, &update_, nodelist);
  }

  std::vector<std::string> CheckedLines() const {
    std::vector<std::string> result;
    for (const SegmentLine& line : update_.lines) {
      result.push_back(Describe(line));
    }
    return result;
  }

  UpdateFile update_;
};

// Each case changes one thing in the good host line or the password, apart from a few that collect
// several errors. The log is compared as well, since the order of the checks shows only there.
TEST_F(SegmentChecksTest, ChecksLineOne) {
  struct Case {
    const char* name;
    std::string password;  // of the source
    std::vector<std::string> lines;
    ErrorSet expected;
    std::vector<std::string> log;
  };
  // In "point line first" the number 1 is not the source's 100 (ER#04), and "Point" has no slash
  // (ER#05) and so names no net, which the nodelist cannot list (ER#09). In "everything wrong" the
  // system name "2:240/999.1" is cut to 240/999 after ER#05, and it is that address which is not
  // listed. "fakenet with blanks" passes because " 100 " still reads as 100, whereas the speed
  // "9600 " fails because speeds are compared as text.
  const std::vector<Case> cases = {
      {"clean", "", {kGoodHost}, 0, {kComparing, kOk}},
      {"password in lower case",
       "SESAME",
       {"; password sesame", kGoodHost},
       0,
       {kComparing, kOk}},
      {"password missing",
       "SESAME",
       {kGoodHost},
       kErrPassword,
       {kEr02, kComparing, kOk}},
      {"password wrong",
       "SESAME",
       {"; PASSWORD OPEN", kGoodHost},
       kErrPassword,
       {kEr02, kComparing, kOk}},
      {"no password asked for",
       "",
       {"; PASSWORD ANY", kGoodHost},
       0,
       {kComparing, kOk}},
      {"point line first",
       "",
       {",1,Point,Town,Bert_Boss,49-4-4,9600,", kGoodHost},
       kErrNoHostEntry | kErrFakenet | kErrNodeNumber | kErrNotListed,
       {kEr03, kEr04, kEr05, kComparing, kEr09}},
      {"fakenet 0",
       "",
       {"Host,0,240/1234,Town,Bert_Boss,49-4-4,9600,CM"},
       kErrFakenet,
       {kEr04, kComparing, kOk}},
      {"fakenet too large",
       "",
       {"Host,100000000,240/1234,Town,Bert_Boss,49-4-4,9600,CM"},
       kErrFakenet,
       {kEr04, kComparing, kOk}},
      {"fakenet with letters",
       "",
       {"Host,1o0,240/1234,Town,Bert_Boss,49-4-4,9600,CM"},
       kErrFakenet,
       {kEr04, kComparing, kOk}},
      {"fakenet of another source",
       "",
       {"Host,101,240/1234,Town,Bert_Boss,49-4-4,9600,CM"},
       kErrFakenet,
       {kEr04, kComparing, kOk}},
      {"fakenet with blanks",
       "",
       {"Host, 100 ,240/1234,Town,Bert_Boss,49-4-4,9600,CM"},
       0,
       {kComparing, kOk}},
      {"node number with zone",
       "",
       {"Host,100,2:240/1234,Town,Bert_Boss,49-4-4,9600,CM"},
       kErrNodeNumber,
       {kEr05, kComparing, kOk}},
      {"phone unpublished, listed with a number",
       "",
       {"Host,100,240/1234,Town,Bert_Boss,-Unpublished-,9600,CM"},
       kErrNodelistData,
       {kComparing, kEr08}},
      {"unpublished boss without flags",
       "",
       {"Host,100,240/9,Town,Pia_Private,-Unpublished-,300"},
       0,
       {kComparing, kOk}},
      {"boss of the same net/node in another zone",
       "",
       {"Host,100,240/1234,Elsewhere,Far_Boss,1-4-4,9600,CM"},
       kErrNodelistData,
       {kComparing, kEr08}},
      {"phone empty",
       "",
       {"Host,100,240/1234,Town,Bert_Boss,,9600,CM"},
       kErrNodelistData,
       {kComparing, kEr08}},
      {"speed with a blank",
       "",
       {"Host,100,240/1234,Town,Bert_Boss,49-4-4,9600 ,CM"},
       kErrSpeed,
       {kEr07, kComparing, kOk}},
      {"speed not configured",
       "",
       {"Host,100,240/1234,Town,Bert_Boss,49-4-4,14400,CM"},
       kErrSpeed,
       {kEr07, kComparing, kOk}},
      {"speed empty",
       "",
       {"Host,100,240/1234,Town,Bert_Boss,49-4-4,,CM"},
       kErrSpeed,
       {kEr07, kComparing, kOk}},
      {"sysop with blanks",
       "",
       {"Host,100,240/1234,Town,Bert Boss,49-4-4,9600,CM"},
       kErrNodelistData,
       {kComparing, kEr08}},
      {"boss not listed",
       "",
       {"Host,100,240/999,Town,Bert_Boss,49-4-4,9600,CM"},
       kErrNotListed,
       {kComparing, kEr09}},
      {"everything wrong",
       "X",
       {"Host,7,2:240/999.1,Town,Bert_Boss,abc,1,CM"},
       kErrPassword | kErrFakenet | kErrNodeNumber | kErrPhone | kErrSpeed |
           kErrNotListed,
       {kEr02, kEr04, kEr05, kEr06, kEr07, kComparing, kEr09}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log grows across the cases; the count taken here marks where this case's part begins.
    const size_t before = LogLines().size();
    const SegmentCheck check =
        Check(UpdateFixture::HostSource(c.password), c.lines);
    EXPECT_EQ(check.firstLineErrors, c.expected);
    EXPECT_EQ(update_.lines.front().errors, c.expected);
    EXPECT_EQ(check.accepted(), c.expected == 0);
    const std::vector<std::string> log = LogLines();
    EXPECT_EQ(std::vector<std::string>(log.begin() + before, log.end()), c.log);
  }
}

TEST_F(SegmentChecksTest, WithoutNodelistEveryUpdateIsRejected) {
  // Were the removal to fail, the good line would pass and the test would blame the checks, so it
  // stops here.
  ASSERT_EQ(RemoveFile(temp.Path("nodelist/NODELIST.156")), 0);
  const SegmentCheck check = Check(HostSource(), {kGoodHost});
  EXPECT_EQ(check.firstLineErrors, kErrNoNodelist);
  // The log has ER#12 alone: without a nodelist the comparison is not even announced.
  EXPECT_EQ(LogLines(), std::vector<std::string>{kEr12});
}

// Covers how the boss is read from the system name, and the fallback to the own address 2:240/5
// when no net can be found. The zone is the configured one in each case, never one written in the
// line.
TEST_F(SegmentChecksTest, FindsTheBossOfAHostSource) {
  constexpr ReplyTarget kBoss = ReplyTarget::kBossSysop;
  constexpr ReplyTarget kOwn = ReplyTarget::kOwnSysop;
  struct Case {
    const char* systemName;
    const char* ownZone;
    NetAddress boss;
    bool badNodeNumber;
    ReplyTarget target;
  };
  // "1:2:240/1234.5.6" loses "1:2:" and ".5.6" and still names 240/1234, though with ER#05.
  // "0/1234" has the right form and gets no ER#05, but net 0 sends the reply to the own system. An
  // empty zone setting counts as zone 0.
  const Case cases[] = {
      {"240/1234", "2", {2, 240, 1234, 0}, false, kBoss},
      {"2:240/1234", "2", {2, 240, 1234, 0}, true, kBoss},
      {"240/1234.1", "2", {2, 240, 1234, 0}, true, kBoss},
      {"1:2:240/1234.5.6", "2", {2, 240, 1234, 0}, true, kBoss},
      {"240/1234", "21", {21, 240, 1234, 0}, false, kBoss},
      // An address without a net names nobody: the keeper's own system
      // gets the reply.
      {"Boss_Box", "2", {2, 240, 5, 0}, true, kOwn},
      {"", "2", {2, 240, 5, 0}, true, kOwn},
      {"0/1234", "2", {2, 240, 5, 0}, false, kOwn},
      {"Boss_Box", "", {0, 240, 5, 0}, true, kOwn},
      {"1234", "0", {0, 240, 5, 0}, true, kOwn},
  };
  // Line 1 names the boss of a HOST source whatever its keyword.
  for (const char* keyword : {"Host,", "Region,"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(keyword) + c.systemName + " in zone " +
                   c.ownZone);
      settings.ownZone = c.ownZone;
      // The number is set along with the text because the test changes the settings directly; the
      // checks themselves use just the number.
      settings.ownZoneNumber = TextToInt32(c.ownZone);
      const SegmentCheck check =
          Check(HostSource(), {std::string(keyword) + "100," + c.systemName +
                               ",Town,Bert_Boss,49-4-4,9600,CM"});
      EXPECT_EQ(check.boss, c.boss);
      // Only the ER#05 bit is looked at, because the nodelist errors differ with the address and
      // the zone and are not the subject here.
      EXPECT_EQ((check.firstLineErrors & kErrNodeNumber) != 0, c.badNodeNumber);
      EXPECT_EQ(check.replyTarget, c.target);
    }
  }
}

TEST_F(SegmentChecksTest, ARegionSourceNamesItsBoss) {
  const SegmentCheck check =
      Check(RegionSource(),
            {"Region,24,no/node:here.x,Somewhere,Region_Coord,49-2-2,9600,CM",
             "Host,25,No_Slash,Town,Sysop,49-1-1,300,",
             ",1,Point,Town,Paul,1-1,2400,XA"});
  EXPECT_EQ(check.boss, (NetAddress{2, 24, 0, 0}));
  EXPECT_EQ(check.firstLineErrors, 0);
  EXPECT_EQ(CheckedLines(),
            (std::vector<std::string>{
                "000 2|24|no/node:here.x|Somewhere|Region_Coord|49-2-2|9600|CM",
                "000 1|25|No_Slash|Town|Sysop|49-1-1|300|",
                "000 0|1|Point|Town|Paul|-unpublished-|300|MO",
            }));
}

// Walks one accepted update through the branches for later lines: points with and without "CM",
// numbers at and beyond both limits, a faulty host line, a region line and a second good host
// line.
TEST_F(SegmentChecksTest, ChecksAndRewritesTheLaterLines) {
  const SegmentCheck check =
      Check(HostSource(), {
                              kGoodHost,
                              ",1,Point,Town,Paul,49-9-9,2400,XA",
                              ",2,Bbs,Town,Bob,49-8-8,2400,CM,XA",
                              ",3,Bbs,Town,Bob,49 8 8,14400,xa,cm",
                              ",0,Zero,Town,Zed,1,300,",
                              ",65536,Big,Town,Bo,1,300,",
                              ",65535,Max,Town,Mo,1,300,",
                              ",1a,Odd,Town,Od,1,300,",
                              "Host,0,No_Slash,Town,Other,abc,14400,",
                              ",4,Point,Town,Pia,,,",
                              "Region,24,R,T,S,49-2-2,300,",
                              ",5,Point,Town,Pete,1,1,",
                              "Host,101,240/1235,Town,Other,49-5-5,2400,CM",
                              ",6,Bbs,Town,Ben,49-6-6,9600,CM",
                          });
  EXPECT_TRUE(check.accepted());
  // Point 3 gets "220": "49 8 8" has blanks (ER#11) and 14400 is not a configured speed (ER#07),
  // and as it has "cm" its fields stay as written. Number 65535 is the last one allowed. Point 4
  // takes 14400 from the faulty host line above it, point 5 takes 300 from the region line. Points
  // 0, 65536 and 1a are marked with ER#10 but rewritten all the same.
  EXPECT_EQ(CheckedLines(),
            (std::vector<std::string>{
                "000 1|100|240/1234|Town|Bert_Boss|49-4-4|9600|CM",
                "000 0|1|Point|Town|Paul|-unpublished-|9600|MO",
                "000 0|2|Bbs|Town|Bob|49-8-8|2400|CM,XA",
                "220 0|3|Bbs|Town|Bob|49 8 8|14400|xa,cm",
                "100 0|0|Zero|Town|Zed|-unpublished-|9600|MO",
                "100 0|65536|Big|Town|Bo|-unpublished-|9600|MO",
                "000 0|65535|Max|Town|Mo|-unpublished-|9600|MO",
                "100 0|1a|Odd|Town|Od|-unpublished-|9600|MO",
                "03C 1|0|No_Slash|Town|Other|abc|14400|",
                "000 0|4|Point|Town|Pia|-unpublished-|14400|MO",
                "000 2|24|R|T|S|49-2-2|300|",
                "000 0|5|Point|Town|Pete|-unpublished-|300|MO",
                "000 1|101|240/1235|Town|Other|49-5-5|2400|CM",
                "000 0|6|Bbs|Town|Ben|49-6-6|9600|CM",
            }));
  // The speed of a point with its own BBS is marked but not logged.
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{kComparing, kOk, kEr11, kEr10, kEr10,
                                      kEr10, kEr04, kEr05, kEr06, kEr07}));
}

TEST_F(SegmentChecksTest, APointNumberCountsOnceUnderEachHostLine) {
  const SegmentCheck check =
      Check(HostSource(), {
                              kGoodHost,
                              ",1,Point,Town,Paul,1,300,",
                              ",01,Again,Town,Paul,1,300,",
                              "Pvt,2,Private,Town,Pia,-Unpublished-,300,",
                              ",2,Again,Town,Pia,1,300,",
                              "Host,101,240/1235,Town,Other,49-5-5,2400,CM",
                              ",1,Other,Town,Olga,1,300,",
                          });
  EXPECT_TRUE(check.accepted());
  std::vector<ErrorSet> errors;
  for (const SegmentLine& line : update_.lines) errors.push_back(line.errors);
  EXPECT_EQ(errors, (std::vector<ErrorSet>{0, 0, kErrPointNumber, 0,
                                           kErrPointNumber, 0, 0}));
  // The rewriting touches phone, speed and flags, so the keyword of a private point is kept.
  EXPECT_EQ(update_.lines[3].keyword, "Pvt");

  // The bosses of a region segment have points of their own.
  Check(RegionSource(), {"Region,24,R,T,Region_Coord,49-2-2,9600,CM",
                         "Host,25,240/1,T,S,1,300,", ",1,P,T,S,1,300,",
                         "Host,26,240/2,T,S,1,300,", ",1,P,T,S,1,300,"});
  for (const SegmentLine& line : update_.lines) EXPECT_EQ(line.errors, 0);
}

TEST_F(SegmentChecksTest, ReadsASegmentInThe4DFormAsTheBossesHostLine) {
  struct Case {
    const char* name;
    const char* bossLine;
    ErrorSet expected;
    NetAddress boss;
    const char* hostLine;
    std::vector<std::string> log;
  };
  // The location is "Somewhere" because it comes from the nodelist. The boss who is not listed
  // gets "080", ER#09 alone: his speed is empty, which would be ER#07 if it were checked. In
  // "another zone" the search uses zone 1 and finds Far_Boss there, so the comparison ends well
  // and ER#05 is the only error.
  const std::vector<Case> cases = {
      {"listed",
       "Boss,2:240/1234",
       0,
       {2, 240, 1234, 0},
       "000 1|100|240/1234|Somewhere|Bert_Boss|49-4-4|9600|CM",
       {kComparing, kOk}},
      {"zone left out",
       "boss,240/1234",
       0,
       {2, 240, 1234, 0},
       "000 1|100|240/1234|Somewhere|Bert_Boss|49-4-4|9600|CM",
       {kComparing, kOk}},
      {"private, without flags",
       "Boss,2:240/9",
       0,
       {2, 240, 9, 0},
       "000 1|100|240/9|Somewhere|Pia_Private|-Unpublished-|300|",
       {kComparing, kOk}},
      {"not listed",
       "Boss,2:240/999",
       kErrNotListed,
       {2, 240, 999, 0},
       "080 1|100|240/999|||||",
       {kComparing, kEr09}},
      {"another zone",
       "Boss,1:240/1234",
       kErrNodeNumber,
       {1, 240, 1234, 0},
       "008 1|100|240/1234|Elsewhere|Far_Boss|1-4-4|9600|CM",
       {kEr05, kComparing, kOk}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = LogLines().size();
    const SegmentCheck check =
        Check(HostSource(), {c.bossLine, ",1,Point,Town,Paul,1-1,2400,XA"});
    EXPECT_EQ(check.firstLineErrors, c.expected);
    EXPECT_EQ(check.boss, c.boss);
    // Even the unlisted boss and the one in a foreign zone are answered themselves, since their
    // addresses have a net.
    EXPECT_EQ(check.replyTarget, ReplyTarget::kBossSysop);
    // The Boss line is replaced in its place, so the number of lines stays the same.
    ASSERT_EQ(update_.lines.size(), 2u);
    EXPECT_EQ(CheckedLines().front(), c.hostLine);
    const std::vector<std::string> log = LogLines();
    EXPECT_EQ(std::vector<std::string>(log.begin() + before, log.end()), c.log);
  }
  // The points behind it are checked as usual.
  Check(HostSource(), {"Boss,2:240/1234", ",1,Point,Town,Paul,1-1,2400,XA"});
  // The speed 9600 comes from the nodelist entry, since the Boss line itself has none; the carried
  // values are set after the expansion.
  EXPECT_EQ(CheckedLines().back(),
            "000 0|1|Point|Town|Paul|-unpublished-|9600|MO");
}

// The same kind of line is turned into a host line only for HOST sources.
TEST_F(SegmentChecksTest, ARegionSourceTakesNoBossLine) {
  const SegmentCheck check =
      Check(RegionSource(), {"Boss,2:24/0", ",1,Point,Town,Paul,1-1,2400,XA"});
  // Tests this one bit, as further errors of the line do not matter here.
  EXPECT_NE(check.firstLineErrors & kErrNoHostEntry, 0);
  // The unchanged kind shows that no host line was put in its place.
  EXPECT_EQ(update_.lines.front().kind, SegmentLineKind::kBoss);
}

// With this setting a point without "CM" gets the phone of the nearest host or region line instead
// of "-unpublished-": 49-4-4 below the host line, then 49-2-2 below the region line. What the
// points wrote themselves, 49-9-9 and 1, is lost either way.
TEST_F(SegmentChecksTest, PointsMayTakeTheHostsPhone) {
  settings.pointPhoneFromHost = true;
  Check(HostSource(), {kGoodHost, ",1,Point,Town,Paul,49-9-9,300,XA",
                       "Region,24,R,T,S,49-2-2,300,", ",2,P,T,S,1,1,"});
  EXPECT_EQ(CheckedLines(),
            (std::vector<std::string>{
                "000 1|100|240/1234|Town|Bert_Boss|49-4-4|9600|CM",
                "000 0|1|Point|Town|Paul|49-4-4|9600|MO",
                "000 2|24|R|T|S|49-2-2|300|",
                "000 0|2|P|T|S|49-2-2|300|MO",
            }));
}

TEST_F(SegmentChecksTest, LaterLinesOfARejectedUpdateStayAsRead) {
  const SegmentCheck check =
      Check(HostSource(), {"Host,101,240/1234,Town,Bert_Boss,49-4-4,9600,CM",
                           ",0,Zero,Town,Zed,1,300,", ",1,P,T,S,1,1,XA",
                           "Host,0,No_Slash,Town,Other,abc,14400,"});
  EXPECT_EQ(check.firstLineErrors, kErrFakenet);
  // The later lines have faults of their own, such as point 0 and host 0, yet show "000" and keep
  // their phones, speeds and flags. An error set of 0 in a rejected update therefore does not mean
  // that a line was checked.
  EXPECT_EQ(CheckedLines(),
            (std::vector<std::string>{
                "004 1|101|240/1234|Town|Bert_Boss|49-4-4|9600|CM",
                "000 0|0|Zero|Town|Zed|1|300|",
                "000 0|1|P|T|S|1|1|XA",
                "000 1|0|No_Slash|Town|Other|abc|14400|",
            }));
  // The comparison still runs after ER#04 and finds nothing, and no line follows for the faults
  // further down.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{kEr04, kComparing, kOk}));
}

// A comment, a "Zone" line or no text at all leave no recognised line. The boss is then the own
// address for a HOST source and 2:24/0 for the REGION source, and no comparison shows in the log.
TEST_F(SegmentChecksTest, AnUpdateWithoutLinesLacksItsHostEntry) {
  struct Case {
    const char* name;
    UpdateSource source;
    std::vector<std::string> lines;
    ErrorSet expected;
    NetAddress boss;
    std::vector<std::string> log;
  };
  // The password is still read from the comment line, so the right one avoids ER#02 even though
  // the update has no entries.
  const Case cases[] = {
      {"host source",
       HostSource(),
       {"; nothing here"},
       kErrNoHostEntry,
       {2, 240, 5, 0},
       {kEr03}},
      {"password missing too",
       HostSource("SESAME"),
       {},
       kErrPassword | kErrNoHostEntry,
       {2, 240, 5, 0},
       {kEr02, kEr03}},
      {"right password",
       HostSource("SESAME"),
       {"; password sesame"},
       kErrNoHostEntry,
       {2, 240, 5, 0},
       {kEr03}},
      {"region source",
       RegionSource(),
       {"Zone,2,Z,T,S,1,300,"},
       kErrNoHostEntry,
       {2, 24, 0, 0},
       {kEr03}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = LogLines().size();
    const SegmentCheck check = Check(c.source, c.lines);
    EXPECT_EQ(check.firstLineErrors, c.expected);
    EXPECT_EQ(check.boss, c.boss);
    EXPECT_TRUE(update_.lines.empty());
    const std::vector<std::string> log = LogLines();
    EXPECT_EQ(std::vector<std::string>(log.begin() + before, log.end()), c.log);
  }
}

// Texts come from the settings when they are logged, so a changed text shows at once and the
// others keep their German wording.
TEST_F(SegmentChecksTest, LogsTheTextsOfTheLanguageAndTheConfiguration) {
  settings.language = Language::kGerman;
  // The first error code belongs to ER#02, so adding 2 gives the text of ER#04.
  settings.replyTexts.texts[1][kReplyFirstErrorCode + 2] = "ER#04 - Fakenet!";
  Check(HostSource("SESAME"),
        {"Host,101,240/1234,Town,Bert_Boss,49-4-4,9600,CM"});
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "- ER#02 - Passwort-Fehler !",
                            "- ER#04 - Fakenet!",
                            "# Vergleiche mit Nodeliste.",
                            "# OK.",
                        }));
}

TEST(PhoneAndSpeedRulesTest, AcceptOnlyWhatTheyShould) {
  for (const char* phone :
       {"", "49-4-4", "0", "-", "123456789", "-Unpublished-", "-UNPUBLISHED-",
        "-unpublished-"}) {
    SCOPED_TRACE(phone);
    EXPECT_TRUE(IsValidPhone(phone));
  }
  // The word must match as a whole, with both hyphens and without a blank behind it; a plus sign,
  // a slash or blanks between digits fail as well.
  for (const char* phone : {"49 4 4", "+49-4-4", "-Unpublished", "Unpublished",
                            "-Unpublished- ", "49/4"}) {
    SCOPED_TRACE(phone);
    EXPECT_FALSE(IsValidPhone(phone));
  }
  const std::vector<std::string> speeds = {"300", "2400", "9600"};
  EXPECT_TRUE(IsValidSpeed("2400", speeds));
  // "24" is the beginning of a listed speed and "2400 " has one character too many: neither a part
  // nor a trimmed match counts.
  for (const char* speed : {"", "24", "2400 ", " 2400", "19200"}) {
    SCOPED_TRACE(speed);
    EXPECT_FALSE(IsValidSpeed(speed, speeds));
  }
  // An empty speed fails even if the list contains an empty entry, so it is refused before the
  // list is searched.
  EXPECT_FALSE(IsValidSpeed("", {""}));
}

}  // namespace
}  // namespace tess
