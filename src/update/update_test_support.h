// Test support for the update processing: a scratch home with inbound,
// update, waste and nodelist directories, settings that point into it, a
// log file there, and a Reply that records what it is told.

#ifndef TESSLINE_UPDATE_UPDATE_TEST_SUPPORT_H_
#define TESSLINE_UPDATE_UPDATE_TEST_SUPPORT_H_

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "context/context.h"
#include "context/log.h"
#include "context/log_test_support.h"
#include "context/reply_texts.h"
#include "context/settings.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "testing/crlf_text.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "update/reply.h"
#include "util/net_address.h"

namespace tess {

// One entry per call, in call order.
class RecordingReply : public Reply {
 public:
  void Start(const NetAddress& boss, std::string_view sysopName) override {
    calls.push_back("Start " + FormatAddress4D(boss) + " " +
                    std::string(sysopName));
  }
  void AddListedEntry(std::string_view listedAs) override {
    calls.push_back("Listed " + std::string(listedAs));
  }
  void AddLeftOutLines(const std::vector<std::string>& lines,
                       size_t count) override {
    std::string call = "LeftOut " + std::to_string(count);
    for (const std::string& line : lines) call += " [" + line + "]";
    calls.push_back(call);
  }
  void AddErrorBlock(std::string_view storedText, SegmentLineKind kind,
                     ErrorSet errors, std::string_view hostLineText) override {
    char bits[8];
    std::snprintf(bits, sizeof bits, "%03X", static_cast<unsigned>(errors));
    calls.push_back("Block " + std::to_string(static_cast<int>(kind)) + " " +
                    bits + " [" + std::string(storedText) + "] under [" +
                    std::string(hostLineText) + "]");
  }
  bool Finish(bool anyErrors) override {
    calls.push_back(anyErrors ? "Finish with errors" : "Finish clean");
    return finishes;
  }
  void Abandon() override { calls.push_back("Abandon"); }

  std::vector<std::string> calls;
  // What Finish reports: whether the reply could be stored.
  bool finishes = true;
};

// A made-up nodelist in which the boss 2:240/1234 is listed as
// "Bert_Boss" with phone "49-4-4".  Zone 1, listed first, has a net 240
// and a node 1234 of its own.
inline std::string SampleNodelist() {
  return CrLf({
      ";A Testnet Nodelist for Friday, June 5, 1998 -- Day number 156",
      ";A",
      ";S Nodes are reminded of the policy.",
      ";",
      "Zone,1,Zone_One,Elsewhere,Other_Coord,1-1-1,9600,CM",
      "Host,240,Far_Net,Elsewhere,Far_Coord,1-3-3,9600,CM",
      ",1234,Far_Box,Elsewhere,Far_Boss,1-4-4,9600,CM",
      "Zone,2,Test_Zone,Somewhere,Zone_Coord,49-1-1,9600,CM",
      ",1,Zone_Gate,Somewhere,Gate_Keeper,49-1-2,9600,CM",
      "Region,24,Test_Region,Somewhere,Region_Coord,49-2-2,9600,CM",
      "Host,240,Test_Net,Somewhere,Net_Coord,49-3-3,9600,CM",
      ",5,Own_Box,Here,Keeper_Me,49-5-5,9600,CM",
      ",1234,Boss_Box,Somewhere,Bert_Boss,49-4-4,9600,CM",
      "Pvt,9,Private_Box,Somewhere,Pia_Private,-Unpublished-,300",
      "Host,241,Other_Net,Elsewhere,Other_Coord,49-6-6,9600,CM",
      ",7,Region_Box,Elsewhere,Rita_Region,49-7-7,9600,CM",
  });
}

class UpdateFixture {
 public:
  UpdateFixture()
      : log(env, temp.Path("TESSLIN.LOG"), "V1.27 DOS"),
        context{settings, env, log} {
    settings.homeDir = temp.path();
    settings.updateDir = temp.Path("update/");
    settings.wasteDir = temp.Path("waste/");
    settings.inboundDirs = {temp.Path("in1/"), temp.Path("in2/")};
    settings.nodelistName = temp.Path("nodelist/NODELIST");
    settings.ownZone = "2";
    settings.ownZoneNumber = 2;
    settings.ownAddress = NetAddress{2, 240, 5, 0};
    settings.speedList = {"300", "2400", "9600"};
    settings.replyTexts = LoadDefaultReplyTexts();
    for (const char* dir : {"update", "waste", "in1", "in2", "nodelist"}) {
      MakeDirectory(temp.Path(dir));
    }
  }

  // A HOST source for fakenet 100 and the file BOSS.PNT.
  static UpdateSource HostSource(std::string password = "") {
    UpdateSource source;
    source.kind = SourceKind::kHost;
    source.fakenet = 100;
    source.fileName = "BOSS.PNT";
    source.password = std::move(password);
    return source;
  }
  // A REGION source for fakenet 24, boss 2:24/0, file REGION.PNT.
  static UpdateSource RegionSource() {
    UpdateSource source;
    source.kind = SourceKind::kRegion;
    source.fakenet = 24;
    source.fileName = "REGION.PNT";
    source.bossAddress = NetAddress{2, 24, 0, 0};
    return source;
  }

  void WriteNodelist(std::string_view name = "NODELIST.156") {
    temp.WriteFile(std::string("nodelist/") + std::string(name),
                   SampleNodelist());
  }

  // The log lines written so far as marker + text, date and time left out;
  // the header and empty lines are skipped.
  std::vector<std::string> LogLines() const {
    return ReadLogEntries(log.path());
  }

  ScopedTempDir temp;
  FakeEnv env;
  Settings settings;
  Log log;
  Context context;
};

}  // namespace tess

#endif  // TESSLINE_UPDATE_UPDATE_TEST_SUPPORT_H_
