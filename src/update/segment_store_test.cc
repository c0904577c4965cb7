/*
 * These tests run updates through parsing, checking and storing against files in a temporary
 * directory, then compare the stored bytes, the recorded reply calls and the log. The fixture's
 * Store helper performs the three steps in that order, because the writer relies on the error bits
 * and field values that the check leaves in the parsed lines. The reply recorder and the waste
 * listing live as long as one test, so they carry state from one Store call to the next, while
 * StoreLog shows the log from the latest call on. A separate table test covers the text form of
 * single lines.
 */
#include "update/segment_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_files.h"
#include "update/update_test_support.h"

namespace tess {
namespace {

constexpr char kGoodHost[] = "Host,100,240/1234,Town,Bert_Boss,49-4-4,9600,CM";

// Keywords get their fixed spelling and leading blanks go, while the other fields keep their case.
// Short lines are padded to seven commas: ",1,Sys" gains five. A line that already has more, such
// as the one ending in "XA,V34", stays as it is, and a Boss line is not padded.
TEST(FormatSegmentLineTest, WritesTheNodelistForm) {
  struct Case {
    const char* read;
    const char* written;
  };
  const Case cases[] = {
      {"host,100,240/1234,Town,Bert_Boss,49-4-4,9600,CM",
       "Host,100,240/1234,Town,Bert_Boss,49-4-4,9600,CM"},
      {"REGION,24,R,T,S,1,300,", "Region,24,R,T,S,1,300,"},
      {",1,P,T,S,1,300,XA,V34", ",1,P,T,S,1,300,XA,V34"},
      {",1,Sys", ",1,Sys,,,,,"},
      {",1,P,T,S,-Unpublished-,300", ",1,P,T,S,-Unpublished-,300,"},
      {",", ",,,,,,,"},
      {"pVT,3,P,T,S,1,300,", "Pvt,3,P,T,S,1,300,"},
      {"  Point,4,P,T,S,1,300,", "Point,4,P,T,S,1,300,"},
      {"HOLD,5,P,T,S,1,300,", "Hold,5,P,T,S,1,300,"},
      {"down,6,P,T,S,1,300,", "Down,6,P,T,S,1,300,"},
      {"boss,2:240/100", "Boss,2:240/100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    const UpdateFile update = ParseUpdateLines({c.read});
    ASSERT_EQ(update.lines.size(), 1u);
    EXPECT_EQ(FormatSegmentLine(update.lines[0]), c.written);
  }
}

class SegmentStoreTest : public ::testing::Test, public UpdateFixture {
 protected:
  // The nodelist has to exist before the first Store call, whose check looks entries up in it.
  SegmentStoreTest() { WriteNodelist(); }

  // Reads, checks and stores the update made of `lines`.
  StoreResult Store(const UpdateSource& source,
                    const std::vector<std::string>& lines) {
    // Not const: the check works on the parsed lines in place, and StoreSegment then reads the
    // result.
    UpdateFile update = ParseUpdateLines(lines);
    NewestNodelist newest(context);
    NodelistLookup nodelist(context, newest);
    const SegmentCheck check = CheckSegment(context, source, &update, nodelist);
    // Taken after the check, so that log lines of the check do not count as output of
    // StoreSegment.
    logBeforeStore_ = LogLines().size();
    return StoreSegment(context, source, update, check, reply, waste);
  }

  // The WASTE directory as one run sees it.
  WasteCopies waste{context};

  // The log lines written by StoreSegment.
  std::vector<std::string> StoreLog() const {
    // The start index is overwritten by each Store call, so a test with several calls must look at
    // the log after each one.
    const std::vector<std::string> log = LogLines();
    return std::vector<std::string>(log.begin() + logBeforeStore_, log.end());
  }

  // Calls pile up over several Store calls; a test that wants those of one call has to clear them
  // first.
  RecordingReply reply;
  size_t logBeforeStore_ = 0;
};

// The comment lines of the update do not reach the copy. Point 1 is stored with "-unpublished-",
// the 9600 of its host and MO, whereas point 2 with its CM flag keeps its own number and speed.
TEST_F(SegmentStoreTest, AnAcceptedUpdateGoesToUpdate) {
  const StoreResult result =
      Store(HostSource(), {";", "; Net 240 points",
                           "host,100,240/1234,Town,Bert_Boss,49-4-4,9600,CM",
                           ",1,Point,Town,Paul,49-9-9,2400,XA",
                           ",2,Bbs,Town,Bob,49-8-8,2400,CM"});
  EXPECT_TRUE(result.stored);
  EXPECT_FALSE(result.anyErrors);
  EXPECT_EQ(temp.ReadFile("update/BOSS.PNT"),
            CrLf({
                "Host,100,240/1234,Town,Bert_Boss,49-4-4,9600,CM",
                ",1,Point,Town,Paul,-unpublished-,9600,MO",
                ",2,Bbs,Town,Bob,49-8-8,2400,CM",
            }));
  EXPECT_FALSE(PathExists(temp.Path("waste/BOSS.PNT")));
  EXPECT_TRUE(reply.calls.empty());
  // With no old copy in the waste directory nothing is erased, so not even the erasing line is
  // logged.
  EXPECT_TRUE(StoreLog().empty());
}

TEST_F(SegmentStoreTest, MarksFaultyLinesOfAnAcceptedUpdate) {
  const StoreResult result =
      Store(HostSource("SESAME"), {
                                      "; PASSWORD Sesame",
                                      kGoodHost,
                                      ",1,Point,Town,Paul,49-9-9,2400,XA",
                                      ",0,Zero,Town,Zed,1,300,",
                                      "Host,0,No_Slash,Town,Other,abc,14400,",
                                      ",4,Point,Town,Pia,,,",
                                      "Region,24,R,T,S,49-2-2,300,",
                                      ",5,Point,Town,Pete,1,1,",
                                      "Host,101,240/1235,Town,Other,49-5-5,"
                                      "2400,CM",
                                      ",3,Bbs,Town,Bob,49 8 8,14400,xa,cm",
                                  });
  EXPECT_TRUE(result.stored);
  EXPECT_TRUE(result.anyErrors);
  // A separator precedes the second and third host, marked or not, but not the region. The speed
  // of a rewritten point follows the line above it: 14400 under "Host,0", 300 under the region.
  EXPECT_EQ(
      temp.ReadFile("update/BOSS.PNT"),
      CrLf({
          ";",
          "; password SESAME",
          ";",
          "Host,100,240/1234,Town,Bert_Boss,49-4-4,9600,CM",
          ",1,Point,Town,Paul,-unpublished-,9600,MO",
          ";E ,0,Zero,Town,Zed,-unpublished-,9600,MO",
          ";E  -- ER#10 - invalid or missing point no. ! --",
          ";",
          ";E Host,0,No_Slash,Town,Other,abc,14400,",
          ";E  -- ER#07 - invalid or missing baud rate ! --",
          ";E ,4,Point,Town,Pia,-unpublished-,14400,MO",
          ";E  -- Kein Fehler --",
          "Region,24,R,T,S,49-2-2,300,",
          ",5,Point,Town,Pete,-unpublished-,300,MO",
          ";",
          "Host,101,240/1235,Town,Other,49-5-5,2400,CM",
          ";E ,3,Bbs,Town,Bob,49 8 8,14400,xa,cm",
          ";E  -- ER#11 - invalid or missing phone no. of point with own bbs "
          "! --",
      }));
  // Four lines are marked but three blocks are expected, since point 4 carries no error. Each
  // block quotes the latest host or region line as written, marker included.
  EXPECT_EQ(reply.calls,
            (std::vector<std::string>{
                "Block 0 100 [;E ,0,Zero,Town,Zed,-unpublished-,9600,MO] "
                "under [Host,100,240/1234,Town,Bert_Boss,49-4-4,9600,CM]",
                "Block 1 03C [;E Host,0,No_Slash,Town,Other,abc,14400,] "
                "under [;E Host,0,No_Slash,Town,Other,abc,14400,]",
                "Block 0 220 [;E ,3,Bbs,Town,Bob,49 8 8,14400,xa,cm] "
                "under [Host,101,240/1235,Town,Other,49-5-5,2400,CM]",
            }));
}

TEST_F(SegmentStoreTest, ARejectedHostMarksThePointsUnderIt) {
  temp.WriteFile("update/BOSS.PNT", "last accepted copy\r\n");
  const StoreResult result =
      Store(HostSource(), {
                              "Host,101,240/1234,Town,Bert_Boss,49-4-4,9600,CM",
                              ",0,Zero,Town,Zed,1,300,",
                              ",1,P,T,S,1,1,XA",
                              "Region,24,R,T,S,49-2-2,300,",
                              ",2,Q,T,S,1,1,XA",
                              "Host,0,No_Slash,Town,Other,abc,14400,",
                              ",3,R,T,S,1,1,XA",
                          });
  EXPECT_TRUE(result.stored);
  EXPECT_TRUE(result.anyErrors);
  EXPECT_EQ(temp.ReadFile("waste/BOSS.PNT"),
            CrLf({
                ";E Host,101,240/1234,Town,Bert_Boss,49-4-4,9600,CM",
                ";E  -- ER#04 - invalid or missing fakenet no. ! --",
                ";E ,0,Zero,Town,Zed,1,300,",
                ";E  -- Kein Fehler --",
                ";E ,1,P,T,S,1,1,XA",
                ";E  -- Kein Fehler --",
                "Region,24,R,T,S,49-2-2,300,",
                ",2,Q,T,S,1,1,XA",
                ";",
                "Host,0,No_Slash,Town,Other,abc,14400,",
                ",3,R,T,S,1,1,XA",
            }));
  // The compiler goes on using the last accepted segment.
  EXPECT_EQ(temp.ReadFile("update/BOSS.PNT"), "last accepted copy\r\n");
  EXPECT_EQ(reply.calls,
            (std::vector<std::string>{
                "Block 1 004 [;E Host,101,240/1234,Town,Bert_Boss,49-4-4,9600,"
                "CM] under [;E Host,101,240/1234,Town,Bert_Boss,49-4-4,9600,"
                "CM]",
            }));
}

// Only a host passes its rejection on. In the second case the faulty line is a point, so the host
// below it starts clear, and it gets a separator because it is not the first line.
TEST_F(SegmentStoreTest, ARejectedRegionOrPointLineMarksOnlyItself) {
  struct Case {
    const char* name;
    UpdateSource source;
    std::vector<std::string> lines;
    // The exact bytes expected, including line ends, so a missing or extra separator fails the
    // case.
    std::string stored;
  };
  const Case cases[] = {
      {"region line",
       RegionSource(),
       {"Region,25,R,Somewhere,Region_Coord,49-2-2,9600,CM", ",1,P,T,S,1,1,XA"},
       CrLf({";E Region,25,R,Somewhere,Region_Coord,49-2-2,9600,CM",
             ";E  -- ER#04 - invalid or missing fakenet no. ! --",
             ",1,P,T,S,1,1,XA"})},
      {"point line",
       HostSource(),
       {",1,P,T,S,1,1,XA", kGoodHost, ",2,Q,T,S,1,1,XA"},
       CrLf({";E ,1,P,T,S,1,1,XA", ";E  -- ER#09 - You are not listed ! --",
             ";", kGoodHost, ",2,Q,T,S,1,1,XA"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.source, c.lines);
    EXPECT_EQ(temp.ReadFile("waste/" + c.source.fileName), c.stored);
  }
}

// One WasteCopies for the whole test, as for a run: the copies it stores
// and deletes are noted without reading the directory again.
TEST_F(SegmentStoreTest, AnAcceptedUpdateErasesTheOldRejectedCopy) {
  // The name differs in case from the BOSS.PNT of the source, so the old copy is found only if the
  // search ignores case.
  temp.WriteFile("waste/boss.pnt", "old rejected copy\r\n");
  Store(HostSource(), {kGoodHost});
  EXPECT_FALSE(PathExists(temp.Path("waste/boss.pnt")));
  EXPECT_EQ(StoreLog(), std::vector<std::string>{"# Erasing old update in " +
                                                 settings.wasteDir});
  EXPECT_EQ(temp.ReadFile("update/BOSS.PNT"), CrLf({kGoodHost}));

  // A rejected update leaves the waste directory to itself.
  Store(HostSource(), {"Host,7,240/1234,Town,Bert_Boss,49-4-4,9600,CM"});
  EXPECT_TRUE(StoreLog().empty());
  // The listing was read during the first call, so this old copy can be found only because the
  // rejected update before it was noted as added.
  Store(HostSource(), {kGoodHost});
  EXPECT_EQ(StoreLog(), std::vector<std::string>{"# Erasing old update in " +
                                                 settings.wasteDir});
}

TEST_F(SegmentStoreTest, CutsWrittenLinesAt255) {
  const std::string wide(100, 'w');
  // The phone field "1 1" makes the point faulty, so the marker has to fit into the limit too.
  const std::string point =
      ",1," + wide + "," + wide + "," + wide + ",1 1,9600,CM," + wide;
  Store(HostSource(), {kGoodHost, point});
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextLines(temp.Path("update/BOSS.PNT"), &lines));
  ASSERT_EQ(lines.size(), 3u);
  // The three names come out at 60 characters each and the last field at 80, "CM," plus 77. With
  // the marker that makes 278 characters, so the cut at 255 drops the last 23.
  const std::string full = ";E ,1," + std::string(60, 'w') + "," +
                           std::string(60, 'w') + "," + std::string(60, 'w') +
                           ",1 1,9600,CM," + std::string(77, 'w');
  EXPECT_EQ(lines[1], full.substr(0, 255));
  EXPECT_EQ(lines[2],
            ";E  -- ER#11 - invalid or missing phone no. of point with own "
            "bbs ! --");
}

// With no recognised line the error comes from the check's firstLineErrors. The password block is
// still written, and the reply block has neither a line nor a heading to quote.
TEST_F(SegmentStoreTest, StoresAnUpdateWithoutLinesAsRejected) {
  const StoreResult result =
      Store(HostSource(), {"; PASSWORD Open", "; no host line"});
  EXPECT_TRUE(result.stored);
  EXPECT_TRUE(result.anyErrors);
  EXPECT_EQ(temp.ReadFile("waste/BOSS.PNT"),
            CrLf({";", "; password OPEN", ";",
                  ";E  -- ER#03 - invalid or missing \"Host,\"-entry ! --"}));
  EXPECT_EQ(reply.calls, std::vector<std::string>{"Block 1 002 [] under []"});
}

TEST_F(SegmentStoreTest, ACopyThatCannotBeWrittenIsReported) {
  struct Case {
    const char* name;
    std::string update;  // the UPDATE directory
  };
  const Case cases[] = {
      // The target's name is taken by a directory: the finished copy
      // cannot be put in place.
      {"target is a directory", temp.Path("update/")},
      // The directory is gone: the copy cannot even be started.
      {"missing directory", temp.Path("gone/")},
  };
  // Writing a file below this name makes BOSS.PNT itself a directory, which blocks the commit in
  // the first case.
  temp.WriteFile("update/BOSS.PNT/inner", "x");
  temp.WriteFile("waste/BOSS.PNT", "old rejected copy\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // StoreSegment reads the directory from the settings at each call, so changing it here
    // redirects the next copy.
    settings.updateDir = c.update;
    reply.calls.clear();
    const StoreResult result =
        Store(HostSource(), {kGoodHost, ",0,Zero,Town,Zed,1,300,"});
    EXPECT_FALSE(result.stored);
    const std::vector<std::string> log = StoreLog();
    ASSERT_FALSE(log.empty());
    // The warning is the last thing StoreSegment logs, whatever it logged before.
    const std::string& warning = log.back();
    const std::string target = c.update + "BOSS.PNT";
    // The reason between the two fixed parts comes from the system, so only the start and the end
    // are compared.
    EXPECT_EQ(warning.rfind("! Cannot write stored copy " + target + ": ", 0),
              0u)
        << warning;
    EXPECT_TRUE(warning.ends_with("; the update is kept for the next run."))
        << warning;
    EXPECT_TRUE(IsDirectory(temp.Path("update/BOSS.PNT")));
  }
  // Nothing but the directory and the entries of the test are left.
  EXPECT_EQ(FindMatching(temp.Path("update/*")),
            std::vector<std::string>{temp.Path("update/BOSS.PNT")});
}

}  // namespace
}  // namespace tess
