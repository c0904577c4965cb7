/*
 * Runs the update processing against real files in a temporary directory and compares three
 * traces: the log lines, the calls made on the reply, and what stays in the inbound, update and
 * waste directories. The fixture sets up one DATA, one host and one region source and a nodelist;
 * a test then drops updates into in1 or in2, runs once or twice, and checks the traces. A second
 * run in the same test plays the next start of the program: it sees what the first left on disk,
 * and its reply calls are added to the recorded ones unless the test clears them.
 */
#include "update/process_updates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/file_system.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"
#include "update/update_test_support.h"

namespace tess {
namespace {

// Agrees with the nodelist of the fixture, so that it is logged as OK; the phone number counts,
// since 49-4-5 in place of 49-4-4 is answered with an error block further down.
constexpr char kGoodHost[] = "Host,100,240/1234,Town,Bert_Boss,49-4-4,9600,CM";
constexpr char kGoodRegion[] =
    "Region,24,Test_Region,Somewhere,Region_Coord,49-2-2,9600,CM";

// The settings and the temporary directory belong to the fixture and outlive each Run, so files
// kept by one run are found by the next within a test.
class ProcessUpdatesTest : public ::testing::Test, public UpdateFixture {
 protected:
  ProcessUpdatesTest() {
    UpdateSource data;
    data.kind = SourceKind::kData;
    data.fakenet = -1;
    data.fileName = "DATA.PNT";
    // The order is the order of processing, so host updates are logged before region updates. The
    // test of the longest name relies on the host source standing at index 1.
    settings.updateSources = {data, HostSource(), RegionSource()};
    WriteNodelist();
  }

  // Makes a fresh nodelist object for each call, as a new program run would, so nothing read by an
  // earlier run is carried over. Only the reply and the files persist.
  void Run() {
    NewestNodelist nodelist(context);
    ProcessUpdates(context, reply, nodelist);
  }

  // Keeps the calls in the order they came. Its finishes switch sets whether Finish reports
  // success, which decides between deleting an update and keeping it.
  RecordingReply reply;
};

// The lower-case boss.pnt is reached through the case-blind lookup when the exact name is missing,
// while in2 has the exact name.
TEST_F(ProcessUpdatesTest, ProcessesEveryUpdateOfEveryInboundDirectory) {
  temp.WriteFile("in1/boss.pnt", CrLf({kGoodHost, ",1,One,T,S,1,1,XA"}));
  temp.WriteFile("in2/BOSS.PNT", CrLf({kGoodHost, ",2,Two,T,S,1,1,XA"}));
  // Point number 0 is the one error meant here; the other fields follow the pattern of the
  // accepted points.
  temp.WriteFile("in2/REGION.PNT",
                 CrLf({"; PASSWORD X", kGoodRegion, ",0,Zero,T,S,1,1,"}));
  temp.WriteFile("in1/DATA.PNT", CrLf({kGoodHost}));

  Run();

  // Sources form the outer loop and directories the inner one: BOSS.PNT from in1, then from in2,
  // then REGION.PNT. The log shows the configured name, so boss.pnt appears in capitals too.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "+ Looking for updates.",
                            "+ Processing update BOSS.PNT.",
                            "# Comparing with nodelist.",
                            "# OK.",
                            "+ Processing update BOSS.PNT.",
                            "# Comparing with nodelist.",
                            "# OK.",
                            "+ Processing update REGION.PNT.",
                            "# Comparing with nodelist.",
                            "# OK.",
                            "- ER#10 - invalid or missing point no. !",
                        }));
  EXPECT_EQ(reply.calls,
            (std::vector<std::string>{
                "Start 2:240/1234.0 Bert_Boss",
                "Finish clean",
                "Start 2:240/1234.0 Bert_Boss",
                "Finish clean",
                "Start 2:24/0.0 Region_Coord",
                "Block 0 100 [;E ,0,Zero,T,S,-unpublished-,9600,MO] under "
                "[" +
                    std::string(kGoodRegion) + "]",
                "Finish with errors",
            }));
  // Both copies of BOSS.PNT were accepted; the later inbound directory's
  // is the one kept.
  EXPECT_EQ(temp.ReadFile("update/BOSS.PNT"),
            CrLf({kGoodHost, ",2,Two,T,S,-unpublished-,9600,MO"}));
  // A bad point does not reject the segment: the copy still goes to the update directory, with the
  // point put behind ";E " and the reason on a line of its own below it.
  EXPECT_EQ(temp.ReadFile("update/REGION.PNT"),
            CrLf({";", "; password X", ";", kGoodRegion,
                  ";E ,0,Zero,T,S,-unpublished-,9600,MO",
                  ";E  -- ER#10 - invalid or missing point no. ! --"}));
  // Answered updates are deleted as a batch at the end of the run, after the flush, so all three
  // must be gone by now.
  EXPECT_FALSE(PathExists(temp.Path("in1/boss.pnt")));
  EXPECT_FALSE(PathExists(temp.Path("in2/BOSS.PNT")));
  EXPECT_FALSE(PathExists(temp.Path("in2/REGION.PNT")));
  // DATA sources are skipped before any directory is searched, so this file stays although its
  // content would pass as a host update.
  EXPECT_TRUE(PathExists(temp.Path("in1/DATA.PNT")));
}

TEST_F(ProcessUpdatesTest, WithoutUpdatesOnlyLooks) {
  Run();
  EXPECT_EQ(LogLines(), std::vector<std::string>{"+ Looking for updates."});
  EXPECT_TRUE(reply.calls.empty());
}

// A nodelist that does not exist is an error the boss can be told about: the update is answered
// and deleted. A nodelist that exists but fails to be read would keep the update instead.
TEST_F(ProcessUpdatesTest, WithoutNodelistUpdatesAreRejected) {
  ASSERT_EQ(RemoveFile(temp.Path("nodelist/NODELIST.156")), 0);
  temp.WriteFile("in1/BOSS.PNT", CrLf({kGoodHost}));
  temp.WriteFile("in1/REGION.PNT", CrLf({kGoodRegion}));
  Run();
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "+ Looking for updates.",
                            "+ Processing update BOSS.PNT.",
                            "- ER#12 - nodelist not found !",
                            "+ Processing update REGION.PNT.",
                            "- ER#12 - nodelist not found !",
                        }));
  // Here the boss line itself is in error, so the copy lands in waste and none appears in the
  // update directory.
  EXPECT_EQ(temp.ReadFile("waste/BOSS.PNT"),
            CrLf({std::string(";E ") + kGoodHost,
                  ";E  -- ER#12 - nodelist not found ! --"}));
  EXPECT_FALSE(PathExists(temp.Path("update/BOSS.PNT")));
  EXPECT_FALSE(PathExists(temp.Path("in1/BOSS.PNT")));
  EXPECT_EQ(reply.calls.back(), "Finish with errors");
}

TEST_F(ProcessUpdatesTest, KeepsAnUpdateWhoseCopyCannotBeWritten) {
  TESSLINE_POSIX_ONLY(PosixNeed::kFileKinds);
  // Puts a directory where the stored copy has to go, so that writing the copy fails after the
  // checks have passed.
  temp.WriteFile("update/BOSS.PNT/inner", "x");
  temp.WriteFile("in1/BOSS.PNT", CrLf({kGoodHost}));
  Run();
  const std::vector<std::string> log = LogLines();
  // Looking, processing, comparing, OK, then the failed write. The size is asserted first because
  // log[4] is read next.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_TRUE(log[4].starts_with("! Cannot write stored copy " +
                                 temp.Path("update/BOSS.PNT") + ": "))
      << log[4];
  // The reply is started before the copy is stored, so a failed store has to abandon it; otherwise
  // the boss would be answered for an update that is still waiting.
  EXPECT_EQ(reply.calls, (std::vector<std::string>{
                             "Start 2:240/1234.0 Bert_Boss", "Abandon"}));
  // The update was renamed to its claim name for the work and must be back under its own name,
  // unchanged.
  EXPECT_EQ(temp.ReadFile("in1/BOSS.PNT"), CrLf({kGoodHost}));

  // The next run, with the obstacle gone, processes it.
  ASSERT_EQ(RemoveFile(temp.Path("update/BOSS.PNT/inner")), 0);
  // The file inside has to go first, as std::remove takes only an empty directory.
  ASSERT_EQ(std::remove(temp.Path("update/BOSS.PNT").c_str()), 0);
  reply.calls.clear();
  Run();
  EXPECT_EQ(reply.calls, (std::vector<std::string>{
                             "Start 2:240/1234.0 Bert_Boss", "Finish clean"}));
  EXPECT_EQ(temp.ReadFile("update/BOSS.PNT"), CrLf({kGoodHost}));
  EXPECT_FALSE(PathExists(temp.Path("in1/BOSS.PNT")));
}

// The kind of an entry is checked before it is claimed or opened, so each of these is warned about
// and left exactly where it was.
TEST_F(ProcessUpdatesTest, PassesOverWhatIsNoRegularFile) {
  TESSLINE_POSIX_ONLY(PosixNeed::kFileKinds);
  // A directory, a pipe (which would hold the run) and a link (which could
  // lead anywhere) named like updates.
  temp.WriteFile("in1/BOSS.PNT/inner", "x");
  NamedPipe pipe;
  // Opening a pipe for reading waits for a writer, so a run that skipped the kind check would hang
  // here rather than fail.
  ASSERT_EQ(pipe.Make(temp.Path("in2/BOSS.PNT")), 0);
  temp.WriteFile("elsewhere", CrLf({kGoodRegion}));
  std::filesystem::create_symlink(temp.Path("elsewhere"),
                                  temp.Path("in1/REGION.PNT"));
  Run();
  const std::string notRegular = ": " + ErrorText(kErrorNotRegularFile);
  // One warning per odd entry, in source order and then directory order. No "Processing update"
  // line appears, because that is logged only after a successful claim; the missing in2/REGION.PNT
  // is passed over in silence.
  EXPECT_EQ(
      LogLines(),
      (std::vector<std::string>{
          "+ Looking for updates.",
          "! Cannot read update " + temp.Path("in1/BOSS.PNT") + notRegular,
          "! Cannot read update " + temp.Path("in2/BOSS.PNT") + notRegular,
          "! Cannot read update " + temp.Path("in1/REGION.PNT") + notRegular}));
  EXPECT_TRUE(reply.calls.empty());
  EXPECT_TRUE(IsDirectory(temp.Path("in1/BOSS.PNT")));
  EXPECT_EQ(EntryKindOf(temp.Path("in2/BOSS.PNT")), EntryKind::kOther);
  EXPECT_EQ(EntryKindOf(temp.Path("in1/REGION.PNT")), EntryKind::kLink);
  EXPECT_FALSE(PathExists(temp.Path("waste/BOSS.PNT")));
}

// Stands in for the mailer: a newer update arrives while the run answers
// the one it read.
class MailerDuringReply : public RecordingReply {
 public:
  explicit MailerDuringReply(ScopedTempDir& temp) : temp_(temp) {}
  // Called after the older copy is stored and before its claim is deleted. The older file bears
  // its claim name at that moment, so BOSS.PNT is free for the newer one.
  bool Finish(bool anyErrors) override {
    // Written under a name no source is configured for and then renamed, so that the update
    // appears under its real name only when complete.
    temp_.WriteFile("in1/BOSS.NEW", CrLf({kGoodHost, ",9,Newer,T,S,1,1,"}));
    std::rename(temp_.Path("in1/BOSS.NEW").c_str(),
                temp_.Path("in1/BOSS.PNT").c_str());
    return RecordingReply::Finish(anyErrors);
  }

 private:
  ScopedTempDir& temp_;
};

TEST_F(ProcessUpdatesTest, AnUpdateThatArrivesMeanwhileWaitsForTheNextRun) {
  temp.WriteFile("in1/BOSS.PNT", CrLf({kGoodHost, ",1,Older,T,S,1,1,"}));
  MailerDuringReply mailer(temp);
  // Run would use the fixture's own reply, so this first pass is spelled out to hand in the
  // mailer. The second pass uses Run, and nothing new arrives during it.
  NewestNodelist nodelist(context);
  ProcessUpdates(context, mailer, nodelist);
  EXPECT_EQ(temp.ReadFile("update/BOSS.PNT"),
            CrLf({kGoodHost, ",1,Older,T,S,-unpublished-,9600,MO"}));
  // Deleting by claim name, not by the update's own name, is what spares the newer file.
  EXPECT_EQ(temp.ReadFile("in1/BOSS.PNT"),
            CrLf({kGoodHost, ",9,Newer,T,S,1,1,"}));
  Run();
  EXPECT_EQ(temp.ReadFile("update/BOSS.PNT"),
            CrLf({kGoodHost, ",9,Newer,T,S,-unpublished-,9600,MO"}));
  EXPECT_FALSE(PathExists(temp.Path("in1/BOSS.PNT")));
  EXPECT_TRUE(FindMatching(temp.Path("in1/*")).empty());
}

TEST_F(ProcessUpdatesTest, AnUpdateIsKeptUntilItsReplyIsWritten) {
  temp.WriteFile("in1/BOSS.PNT", CrLf({kGoodHost}));
  // The stored copy is already written when Finish fails. The update is given back all the same,
  // and the next run writes that copy again.
  reply.finishes = false;
  Run();
  EXPECT_EQ(LogLines().back(),
            "! Update BOSS.PNT: reply not written, the update is kept for the "
            "next run.");
  EXPECT_EQ(temp.ReadFile("in1/BOSS.PNT"), CrLf({kGoodHost}));

  reply.finishes = true;
  // Without this the calls of the failed run would stand in front of the pair expected below.
  reply.calls.clear();
  Run();
  EXPECT_EQ(reply.calls, (std::vector<std::string>{
                             "Start 2:240/1234.0 Bert_Boss", "Finish clean"}));
  EXPECT_TRUE(FindMatching(temp.Path("in1/*")).empty());
}

TEST_F(ProcessUpdatesTest, AnUpdateLeftClaimedIsTakenUpBeforeANewerOne) {
  // A run was killed while it worked on the older update; the mailer has
  // brought a newer one since, which waits for the run after.
  temp.WriteFile("in1/.tesslin-claim-BOSS.PNT",
                 CrLf({kGoodHost, ",1,Older,T,S,1,1,"}));
  temp.WriteFile("in1/boss.pnt", CrLf({kGoodHost, ",2,Newer,T,S,1,1,"}));
  Run();
  // The claim goes first and ends the work on this directory for this source, since its name stays
  // taken until the batch is deleted.
  EXPECT_EQ(temp.ReadFile("update/BOSS.PNT"),
            CrLf({kGoodHost, ",1,Older,T,S,-unpublished-,9600,MO"}));
  EXPECT_EQ(FindMatching(temp.Path("in1/*")),
            std::vector<std::string>{temp.Path("in1/boss.pnt")});
  Run();
  // The calls were not cleared between the runs: one Start and Finish pair belongs to each, which
  // shows that neither run answered both updates.
  EXPECT_EQ(reply.calls, (std::vector<std::string>{
                             "Start 2:240/1234.0 Bert_Boss", "Finish clean",
                             "Start 2:240/1234.0 Bert_Boss", "Finish clean"}));
  EXPECT_EQ(temp.ReadFile("update/BOSS.PNT"),
            CrLf({kGoodHost, ",2,Newer,T,S,-unpublished-,9600,MO"}));
  EXPECT_TRUE(FindMatching(temp.Path("in1/*")).empty());
}

// The prefix .tesslin-claim- has 15 characters, so the claim would need 244 + 15 = 259. It is cut
// to leave room for "~" and 16 hash digits, which brings it to exactly the longest name allowed.
TEST_F(ProcessUpdatesTest, AnUpdateOfTheLongestNameIsClaimedAndAnswered) {
  TESSLINE_POSIX_ONLY(PosixNeed::kLongPaths);
  // 244 characters: with the claim prefix in front, more than one
  // directory entry's name takes.
  const std::string name = std::string(240, 'B') + ".PNT";
  settings.updateSources[1].fileName = name;
  temp.WriteFile("in1/" + name, CrLf({kGoodHost, ",1,One,T,S,1,1,"}));
  Run();
  EXPECT_EQ(reply.calls, (std::vector<std::string>{
                             "Start 2:240/1234.0 Bert_Boss", "Finish clean"}));
  EXPECT_TRUE(PathExists(temp.Path("update/" + name)));
  EXPECT_TRUE(FindMatching(temp.Path("in1/*")).empty());

  // Given back when its reply fails, and answered by the next run.
  temp.WriteFile("in1/" + name, CrLf({kGoodHost, ",2,Two,T,S,1,1,"}));
  reply.finishes = false;
  Run();
  const std::vector<std::string> left = FindMatching(temp.Path("in1/*"));
  // A single entry, under the full name: the shortened claim was renamed back and not left beside
  // it.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(PathExists(temp.Path("in1/" + name)));
  reply.finishes = true;
  reply.calls.clear();
  Run();
  EXPECT_EQ(reply.calls, (std::vector<std::string>{
                             "Start 2:240/1234.0 Bert_Boss", "Finish clean"}));
  EXPECT_TRUE(FindMatching(temp.Path("in1/*")).empty());
  EXPECT_EQ(temp.ReadFile("update/" + name),
            CrLf({kGoodHost, ",2,Two,T,S,-unpublished-,9600,MO"}));
}

// The comment line is dropped without a word, while the Zone line counts as left out. That leaves
// no lines at all, so the reply must be started without looking at a first line for the sysop's
// name.
TEST_F(ProcessUpdatesTest, RejectsAnUpdateWithoutLines) {
  temp.WriteFile("in1/BOSS.PNT",
                 CrLf({"; just a comment", "Zone,2,Z,T,S,1,1,"}));
  Run();
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "+ Looking for updates.",
                            "+ Processing update BOSS.PNT.",
                            "! Update BOSS.PNT: line not recognised, left "
                            "out: Zone,2,Z,T,S,1,1,",
                            "- ER#03 - invalid or missing \"Host,\"-entry !",
                        }));
  // The sysop name is empty because there is no boss line to take it from. Left-out lines are
  // added after the error blocks of the stored copy and before Finish.
  EXPECT_EQ(reply.calls, (std::vector<std::string>{
                             "Start 2:240/5.0 ",
                             "Block 1 002 [] under []",
                             "LeftOut 1 [Zone,2,Z,T,S,1,1,]",
                             "Finish with errors",
                         }));
  EXPECT_EQ(temp.ReadFile("waste/BOSS.PNT"),
            CrLf({";E  -- ER#03 - invalid or missing \"Host,\"-entry ! --"}));
  // Rejected is still done: with the waste copy and the reply complete, the update is deleted.
  EXPECT_FALSE(PathExists(temp.Path("in1/BOSS.PNT")));
}

TEST_F(ProcessUpdatesTest, KeepsTheFirst500LinesOfALongUpdate) {
  std::string text = CrLf({kGoodHost});
  std::string stored = text;
  for (int point = 1; point <= 502; ++point) {
    const std::string number = std::to_string(point);
    text += CrLf({"," + number + ",P,T,S,1,1,XA"});
    if (point < 500) {
      stored += CrLf({"," + number + ",P,T,S,-unpublished-,9600,MO"});
    }
  }
  temp.WriteFile("in1/BOSS.PNT", text);
  Run();
  const std::vector<std::string> log = LogLines();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[2],
            "! Update BOSS.PNT: 3 lines behind the 500th are left out.");
  EXPECT_EQ(temp.ReadFile("update/BOSS.PNT"), stored);
  // Lines dropped for length are only logged; unlike unrecognised lines they do not make the reply
  // finish with errors.
  EXPECT_EQ(reply.calls.back(), "Finish clean");
}

TEST_F(ProcessUpdatesTest, LogsItsStepsInGerman) {
  settings.language = Language::kGerman;
  temp.WriteFile("in2/REGION.PNT", CrLf({kGoodRegion}));
  Run();
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "+ Suche nach Updates.",
                            "+ Bearbeite Update REGION.PNT.",
                            "# Vergleiche mit Nodeliste.",
                            "# OK.",
                        }));
}

TEST_F(ProcessUpdatesTest, A4DSegmentIsStoredAsItsBossWouldHaveSentIt) {
  // The Boss line carries nothing but the address, so the full Host line expected below has to be
  // completed from elsewhere. The point keeps its Pvt, while its speed 300 becomes 9600 and its
  // empty flags become MO.
  temp.WriteFile("in1/BOSS.PNT", CrLf({";S my points", "Boss,2:240/1234",
                                       "Pvt,1,One,T,Olli,-Unpublished-,300,",
                                       "Zone,2,Stray,T,S,1,1,"}));
  Run();
  EXPECT_EQ(temp.ReadFile("update/BOSS.PNT"),
            CrLf({"Host,100,240/1234,Somewhere,Bert_Boss,49-4-4,9600,CM",
                  "Pvt,1,One,T,Olli,-unpublished-,9600,MO"}));
  // Accepted, yet not thanked: a line was left out.
  EXPECT_EQ(reply.calls, (std::vector<std::string>{
                             "Start 2:240/1234.0 Bert_Boss",
                             "LeftOut 1 [Zone,2,Stray,T,S,1,1,]",
                             "Finish with errors",
                         }));
}

TEST_F(ProcessUpdatesTest, TheReplyNamesTheListedEntryOfADifferingBoss) {
  temp.WriteFile("in1/BOSS.PNT",
                 CrLf({"Host,100,240/1234,Town,Bert_Boss,49-4-5,9600,CM"}));
  Run();
  // The boss line is in error itself, so it appears both as the faulty line and as the one it
  // stands under. The listed entry follows with 49-4-4, against the 49-4-5 that was sent.
  EXPECT_EQ(reply.calls,
            (std::vector<std::string>{
                "Start 2:240/1234.0 Bert_Boss",
                "Block 1 040 [;E Host,100,240/1234,Town,Bert_Boss,49-4-5,9600,"
                "CM] under [;E Host,100,240/1234,Town,Bert_Boss,49-4-5,9600,"
                "CM]",
                "Listed 2:240/1234 Bert_Boss 49-4-4",
                "Finish with errors",
            }));
}

TEST_F(ProcessUpdatesTest, AReplyWithoutAUsableBossGoesToTheKeeper) {
  // Boss_Box stands where net and node belong, so no address can be read from it.
  temp.WriteFile("in1/BOSS.PNT",
                 CrLf({"Host,100,Boss_Box,Town,Bert_Boss,49-4-4,9600,CM"}));
  Run();
  ASSERT_FALSE(reply.calls.empty());
  // The update does have a line with a sysop name, yet the name stays empty: it is passed on only
  // when the reply goes to that boss.
  EXPECT_EQ(reply.calls.front(), "Start 2:240/5.0 ");
}

}  // namespace
}  // namespace tess
