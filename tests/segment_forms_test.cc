// A keeper's run over segments as bosses send them today: one in the 4D
// form, one in the 3D form with private points, against a nodelist whose
// zones share net numbers.  What is stored, listed and answered must be
// what a boss sending the 3D form of its own nodelist entry would get.

#include <gtest/gtest.h>

#include <string>

#include "run/run_program.h"
#include "testing/crlf_text.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

// The body of a list: everything behind its header line.
std::string BodyOf(const std::string& list) {
  // The + 2 steps over the CR and LF that end the header, so the list must hold at least one CRLF.
  return list.substr(list.find("\r\n") + 2);
}

// Each test gets a fresh fixture, hence its own home directory and its own netmail numbering: both
// tests can expect their first reply in 1.msg.
class SegmentFormsTest : public ::testing::Test {
 protected:
  SegmentFormsTest() {
    env_.variables["TESSLIN"] = home_.path();
    for (const char* dir : {"in", "upd", "waste", "netmail", "nl", "lists"}) {
      MakeDirectory(home_.Path(dir));
    }
    // The HOST lines tie a private net number to a segment file. A segment in the 4D form carries
    // no such number, so the 24000 expected in its stored Host line can only come from here.
    home_.WriteFile(
        "TESSLIN.CFG",
        CrLf(
            {"ADDRESS 2:240/5", "ZONE 2", "NAME TESTNET",
             "INBOUND " + home_.Path("in"), "UPDATE " + home_.Path("upd"),
             "WASTE " + home_.Path("waste"), "NETMAIL " + home_.Path("netmail"),
             "PNTLIST " + home_.Path("lists"), "PLIST3D PTS3D", "PLIST4D PTS4D",
             "NODELIST " + home_.Path("nl/NODELIST"), "SPEED 300,9600,33600",
             "HOST 24000 BOSS4D.PNT", "HOST 24001 PRIVATE.PNT"}));
    // Last year's list of a higher day number stands beside this year's.
    home_.WriteFile(
        "nl/NODELIST.362",
        CrLf({";A FidoNet Nodelist for Friday, December 26, 1997 -- Day "
              "number 362",
              "Zone,2,Old,X,Y,0,300,", "Host,240,Old_Net,X,Y,0,300,",
              ",100,Old_Boss,Berlin,Anna_Boss,49-30-1,300,"}));
    // Node 240/100 exists in zone 1 and in zone 2 with different sysops, phones and flags. A
    // lookup by net and node alone could return Other_Boss, while the expected results need
    // Anna_Boss of 2:240/100.
    home_.WriteFile(
        "nl/NODELIST.156",
        CrLf({";A FidoNet Nodelist for Friday, June 5, 1998 -- Day number "
              "156",
              "Zone,1,Zone_One,X,Y,1-1,9600,CM",
              "Host,240,Net_Z1,X,Y,1-2,9600,CM",
              ",100,Other_Boss,Chicago,Other_Sysop,1-312-5,33600,CM",
              "Zone,2,Zone_Two,X,Y,49-1,9600,CM",
              "Host,240,Net_240,Berlin,Net_Coord,49-30-2,9600,CM",
              ",5,Keeper,Berlin,Kim_Keeper,49-30-5,9600,CM",
              ",100,Anna_Box,Berlin,Anna_Boss,49-30-1234567,33600,CM,IBN",
              "Pvt,101,Bodo_Box,Potsdam,Bodo_Boss,-Unpublished-,300"}));
  }

  FakeEnv env_;
  ScopedTempDir home_;
};

TEST_F(SegmentFormsTest, SegmentsOfBothFormsAreStoredListedAndAnswered) {
  // The name is in lower case although the configuration says BOSS4D.PNT, so the run must match
  // inbound names regardless of case and store under the configured spelling.
  home_.WriteFile("in/boss4d.pnt",
                  CrLf({";S Points of Anna", "Boss,2:240/100",
                        ",1,Desk,Berlin,Pat_Point,-Unpublished-,300,MO",
                        "Pvt,2,Lap,Berlin,Paula_Point,-Unpublished-,300,MO"}));
  // The indented Host line, which also lacks the last comma, must be stored without the blanks and
  // with the comma. The second point 1 is a duplicate.
  home_.WriteFile("in/PRIVATE.PNT",
                  CrLf({"  Host,24001,240/101,Potsdam,Bodo_Boss,-Unpublished-,"
                        "300",
                        ",1,Desk,Potsdam,Piet_Point,-Unpublished-,300,MO",
                        ",1,Again,Potsdam,Piet_Point,-Unpublished-,300,MO"}));

  // The duplicate point is marked in the output but does not change the exit code.
  ASSERT_EQ(RunProgram(Flavour::kDos, {"-N"}, env_), kExitOk);

  // The Boss line becomes a Host line filled from the nodelist entry, without the system name
  // Anna_Box. The points were sent with 300 and come out with 33600, the speed of their boss.
  EXPECT_EQ(home_.ReadFile("upd/BOSS4D.PNT"),
            CrLf({"Host,24000,240/100,Berlin,Anna_Boss,49-30-1234567,33600,"
                  "CM,IBN",
                  ",1,Desk,Berlin,Pat_Point,-unpublished-,33600,MO",
                  "Pvt,2,Lap,Berlin,Paula_Point,-unpublished-,33600,MO"}));
  EXPECT_EQ(home_.ReadFile("upd/PRIVATE.PNT"),
            CrLf({"Host,24001,240/101,Potsdam,Bodo_Boss,-Unpublished-,300,",
                  ",1,Desk,Potsdam,Piet_Point,-unpublished-,300,MO",
                  ";E ,1,Again,Potsdam,Piet_Point,-unpublished-,300,MO",
                  ";E  -- ER#10 - invalid or missing point no. ! --"}));
  // The 3D list is the two stored segments in turn, followed by the closing line. Its extension is
  // the day number of this year's nodelist.
  EXPECT_EQ(
      BodyOf(home_.ReadFile("lists/PTS3D.156")),
      CrLf({"Host,24000,240/100,Berlin,Anna_Boss,49-30-1234567,33600,CM,IBN",
            ",1,Desk,Berlin,Pat_Point,-unpublished-,33600,MO",
            "Pvt,2,Lap,Berlin,Paula_Point,-unpublished-,33600,MO",
            "Host,24001,240/101,Potsdam,Bodo_Boss,-Unpublished-,300,",
            ",1,Desk,Potsdam,Piet_Point,-unpublished-,300,MO",
            ";E ,1,Again,Potsdam,Piet_Point,-unpublished-,300,MO",
            ";E  -- ER#10 - invalid or missing point no. ! --",
            ";S Pointlist compiled with Tessaline V1.27."}));
  // Only the boss lines differ from the 3D list. Bodo sent the 3D form, yet gets a Boss line with
  // zone 2 added.
  EXPECT_EQ(
      BodyOf(home_.ReadFile("lists/PTS4D.156")),
      CrLf({"Boss,2:240/100", ",1,Desk,Berlin,Pat_Point,-unpublished-,33600,MO",
            "Pvt,2,Lap,Berlin,Paula_Point,-unpublished-,33600,MO",
            "Boss,2:240/101", ",1,Desk,Potsdam,Piet_Point,-unpublished-,300,MO",
            ";E ,1,Again,Potsdam,Piet_Point,-unpublished-,300,MO",
            ";E  -- ER#10 - invalid or missing point no. ! --",
            ";S Pointlist compiled with Tessaline V1.27."}));

  // The replies go to the bosses of zone 2, named as the nodelist lists
  // them.
  const std::string first = home_.ReadFile("netmail/1.msg");
  // Stops the test on a short or absent reply, as substr(36, 10) would throw on fewer than 36
  // bytes.
  ASSERT_GT(first.size(), 190u);
  // The explicit length 10 keeps the NUL after the nine characters, so a longer name fails too.
  // The nodelist's underscore has become a blank.
  EXPECT_EQ(first.substr(36, 10), std::string("Anna Boss\0", 10));
  EXPECT_NE(first.find("\x01INTL 2:240/100 2:240/5\r"), std::string::npos);
  EXPECT_NE(first.find("processed without errors"), std::string::npos);
  const std::string second = home_.ReadFile("netmail/2.msg");
  EXPECT_NE(second.find("\x01INTL 2:240/101 2:240/5\r"), std::string::npos);
  EXPECT_NE(second.find(";E ,1,Again,"), std::string::npos);
}

TEST_F(SegmentFormsTest, ABossListedDifferentlyIsToldWhatTheNodelistSays) {
  // Only the phone number disagrees with the nodelist, 7654321 against 1234567.
  home_.WriteFile("in/BOSS4D.PNT",
                  CrLf({"Host,24000,240/100,Berlin,Anna_Boss,49-30-7654321,"
                        "33600,CM,IBN"}));
  ASSERT_EQ(RunProgram(Flavour::kDos, {}, env_), kExitOk);
  const std::string reply = home_.ReadFile("netmail/1.msg");
  // The carriage returns on both sides make this match a whole line of the reply.
  EXPECT_NE(reply.find("\rNodelist: 2:240/100 Anna_Boss 49-30-1234567\r"),
            std::string::npos);
  EXPECT_TRUE(PathExists(home_.Path("waste/BOSS4D.PNT")));
}

}  // namespace
}  // namespace tess
