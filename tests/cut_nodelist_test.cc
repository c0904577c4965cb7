// A run against a nodelist that is cut short (a transfer that failed, a
// nodelist tool still writing): bosses behind the cut have not left, and
// are neither left out of the lists nor told that they are not listed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listfile/list_crc.h"
#include "platform/file_system.h"
#include "run/run_program.h"
#include "testing/crlf_text.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

std::string HostLine(int boss) {
  const std::string n = std::to_string(boss);
  return "Host,2400" + n + ",240/" + n + ",Town,Boss_" + n + ",49-" + n +
         ",9600,";
}

// Three bosses, each with a stored segment; DROPGONE is on.
class CutNodelistTest : public ::testing::Test {
 protected:
  CutNodelistTest() {
    env_.variables["TESSLIN"] = home_.path();
    for (const char* dir : {"in", "upd", "waste", "netmail", "nl", "lists"}) {
      MakeDirectory(home_.Path(dir));
    }
    std::vector<std::string> config = {"ADDRESS 2:240/5",
                                       "ZONE 2",
                                       "NAME TESTNET",
                                       "INBOUND " + home_.Path("in"),
                                       "UPDATE " + home_.Path("upd"),
                                       "WASTE " + home_.Path("waste"),
                                       "NETMAIL " + home_.Path("netmail"),
                                       "PNTLIST " + home_.Path("lists"),
                                       "PLIST3D PTS3D",
                                       "PLIST4D PTS4D",
                                       "NODELIST " + home_.Path("nl/NODELIST"),
                                       "SPEED 300,9600",
                                       "DROPGONE TRUE"};
    for (int boss = 1; boss <= 3; ++boss) {
      const std::string file = "BOSS" + std::to_string(boss) + ".PNT";
      config.push_back("HOST 2400" + std::to_string(boss) + " " + file);
      home_.WriteFile("upd/" + file,
                      CrLf({HostLine(boss),
                            ",1,Desk,Town,Pat_Point,-Unpublished-,9600,MO"}));
    }
    home_.WriteFile("TESSLIN.CFG", CrLf(config));
  }

  // The nodelist of `day` listing the three bosses, with its CRC; only the
  // first `keep` bytes of its body are written.
  void WriteNodelist(const std::string& day, size_t keep = std::string::npos) {
    std::string body =
        CrLf({";A", "Zone,2,Z,X,Y,49-0,9600,", "Host,240,N,X,Y,49-0,9600,"});
    for (int boss = 1; boss <= 3; ++boss) {
      const std::string n = std::to_string(boss);
      body += CrLf({"," + n + ",Box,Town,Boss_" + n + ",49-" + n + ",9600,"});
    }
    home_.WriteFile("nl/NODELIST." + day,
                    ";A FidoNet Nodelist -- Day number " + day + " : " +
                        std::to_string(UpdateListCrc(0, body)) + "\r\n" +
                        body.substr(0, keep) + "\x1A");
  }

  // The body of the one 3D list written.
  std::string List() {
    const std::vector<std::string> lists =
        RealFiles().FindMatching(home_.Path("lists/PTS3D.*"));
    if (lists.size() != 1)
      return "lists written: " + std::to_string(lists.size());
    const std::string& path = lists.front();
    const std::string list =
        home_.ReadFile("lists/" + path.substr(path.find_last_of("/\\") + 1));
    return list.substr(list.find("\r\n") + 2);
  }

  FakeEnv env_;
  ScopedTempDir home_;
};

TEST_F(CutNodelistTest, NoBossBehindTheCutIsLeftOutOrRejected) {
  const std::string whole =
      CrLf({HostLine(1), ",1,Desk,Town,Pat_Point,-Unpublished-,9600,MO",
            HostLine(2), ",1,Desk,Town,Pat_Point,-Unpublished-,9600,MO",
            HostLine(3), ",1,Desk,Town,Pat_Point,-Unpublished-,9600,MO",
            ";S Pointlist compiled with Tessaline V1.27."});
  struct Case {
    const char* name;
    size_t keep;  // bytes of the nodelist's body
  };
  // Cut behind the first boss, inside the second, and behind the header.
  const Case cases[] = {{"behind the first boss", 87},
                        {"inside the second boss", 100},
                        {"header only", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteNodelist("010", c.keep);
    // An update of the third boss, who is behind the cut.
    home_.WriteFile(
        "in/BOSS3.PNT",
        CrLf({HostLine(3), ",2,Lap,Town,Pat_Point,-Unpublished-,9600,MO"}));
    ASSERT_EQ(RunProgram(Flavour::kDos, {"-N"}, env_), kExitOk);
    EXPECT_EQ(List(), whole);
    // Kept for a run with a whole nodelist, and not answered.
    EXPECT_TRUE(PathExists(home_.Path("in/BOSS3.PNT")));
    EXPECT_TRUE(RealFiles().FindMatching(home_.Path("netmail/*.msg")).empty());
    EXPECT_FALSE(PathExists(home_.Path("waste/BOSS3.PNT")));
  }
}

TEST_F(CutNodelistTest, AnOlderWholeNodelistServesInstead) {
  WriteNodelist("003");
  WriteNodelist("010", 87);
  home_.WriteFile(
      "in/BOSS3.PNT",
      CrLf({HostLine(3), ",2,Lap,Town,Pat_Point,-Unpublished-,9600,MO"}));
  ASSERT_EQ(RunProgram(Flavour::kDos, {"-N"}, env_), kExitOk);
  EXPECT_FALSE(PathExists(home_.Path("in/BOSS3.PNT")));
  EXPECT_FALSE(PathExists(home_.Path("waste/BOSS3.PNT")));
  EXPECT_NE(List().find(",2,Lap,Town,"), std::string::npos);
  const std::string log = home_.ReadFile("TESSLIN.LOG");
  EXPECT_NE(log.find(home_.Path("nl/NODELIST.010") +
                     ": CRC does not match (cut short?), passed over for " +
                     home_.Path("nl/NODELIST.003") + "."),
            std::string::npos);
}

}  // namespace
}  // namespace tess
