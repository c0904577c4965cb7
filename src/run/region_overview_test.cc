/*
 * Runs the region overview over a temporary home whose sources stand in different states, and
 * compares the console text with a complete expected table, so column widths, row order and totals
 * are all pinned. The fixture's constructor writes the nodelist and the stored and rejected copies
 * with set file dates. A test changes settings or files first and calls Overview() last, because
 * the table shows what stands there at that moment. The final test puts a counting file system
 * under the same run.
 */
#include "run/region_overview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "nodelist/newest_nodelist.h"
#include "platform/file_time.h"
#include "platform/path.h"
#include "testing/faulty_file_system.h"
#include "testing/test_files.h"
#include "update/update_test_support.h"

namespace tess {
namespace {

// A home with a source of every kind; the clock says 5 June 1998.
class RegionOverviewTest : public ::testing::Test, public UpdateFixture {
 protected:
  RegionOverviewTest() {
    settings.staleDays = 30;
    UpdateSource data;
    data.kind = SourceKind::kData;
    data.fakenet = -1;
    data.fileName = ",1,Literal,Town,Sysop,1-1,9600,XA";
    // Rows come out in this order. The data entry gives no row and is not counted, so nine entries
    // make "Sources 8". Nothing is stored for NEW.PNT, which gives the "never sent" row.
    settings.updateSources = {Host(100, "BOSS.PNT"), Host(101, "WAIT.PNT"),
                              Host(102, "GONE.PNT"), data,
                              Host(103, "DOWN.PNT"), Host(104, "OLD.PNT"),
                              Host(105, "NEW.PNT"),  Host(106, "FIRST.PNT"),
                              RegionSource()};
    // The standings come from here: 240/1234, 240/55, 241/7 and region 24 are plain entries,
    // 240/77 carries Down, and 240/300 is absent, which makes GONE.PNT "not listed".
    temp.WriteFile(
        "nodelist/NODELIST.156",
        CrLf({";A Testnet Nodelist for Friday, June 5, 1998",
              "Zone,2,Test_Zone,Somewhere,Zone_Coord,49-1-1,9600,CM",
              "Region,24,Test_Region,Somewhere,Region_Coord,49-2-2,9600,CM",
              "Host,240,Test_Net,Somewhere,Net_Coord,49-3-3,9600,CM",
              ",1234,Boss_Box,Somewhere,Bert_Boss,49-4-4,9600,CM",
              ",55,Wait_Box,Somewhere,Wim_Wait,49-5-5,9600,CM",
              "Down,77,Down_Box,Somewhere,Dora_Down,49-7-7,9600,CM",
              "Host,241,Other_Net,Elsewhere,Other_Coord,49-6-6,9600,CM",
              ",7,Old_Box,Elsewhere,Olga_Old,49-8-8,9600,CM"}));
    // Accepted, with a faulty line that is no point of the lists.
    Store("update/BOSS.PNT", {1998, 6, 1},
          {";", "; password SECRET", ";",
           "Host,100,240/1234,Town,Bert_Boss,49-4-4,9600,CM",
           ",1,One,Town,Sysop_One,-Unpublished-,9600,MO",
           "Pvt,2,Two,Town,Sysop_Two,-Unpublished-,9600,MO",
           ";E ,3,Three,Town,Sysop_Three,-Unpublished-,1,MO",
           ";E  -- ER#14 - invalid baudrate ! --"});
    // Accepted earlier; a newer update waits rejected, in another letter
    // case.
    Store("update/WAIT.PNT", {1998, 5, 20},
          {"Host,101,240/55,Town,Wim_Wait,49-5-5,9600,CM",
           ",1,One,Town,Sysop_One,-Unpublished-,9600,MO"});
    // The row keeps the date and the one point of the stored copy; only its Rejected column is
    // filled from here.
    Store("waste/wait.pnt", {1998, 6, 4},
          {";E Host,101,240/55,Town,Wim_Wait,49-5-5,300,CM",
           ";E  -- ER#14 - invalid baudrate ! --"});
    // Stored in small letters while the source says GONE.PNT: the copy must still be found, and
    // the row prints the name from the settings.
    Store("update/gone.pnt", {1998, 6, 2},
          {"Host,102,240/300,Town,Gina_Gone,49-3-0,9600,CM",
           ",1,One,Town,Sysop_One,-Unpublished-,9600,MO"});
    // A host line without points still counts as stored, with 0 points.
    Store("update/DOWN.PNT", {1998, 6, 3},
          {"Host,103,240/77,Town,Dora_Down,49-7-7,9600,CM"});
    // 155 days old: 31 + 28 + 31 + 30 + 31 to 1 June, and 4 more.
    Store("update/OLD.PNT", {1998, 1, 1},
          {"Host,104,241/7,Town,Olga_Old,49-8-8,9600,CM",
           ",1,One,Town,Sysop_One,-Unpublished-,9600,MO",
           ",2,Two,Town,Sysop_Two,-Unpublished-,9600,MO",
           ",3,Three,Town,Sysop_Three,-Unpublished-,9600,MO"});
    // Never accepted: only the rejected first try is there.
    Store("waste/FIRST.PNT", {1998, 6, 5},
          {";E ,1,One,Town,Sysop_One,-Unpublished-,9600,MO",
           ";E  -- ER#03 - no host entry ! --"});
    // Stale by a day: STALEDAYS 30 marks what is more than 30 days old.
    Store("update/REGION.PNT", {1998, 5, 5},
          {"Region,24,Test_Region,Somewhere,Region_Coord,49-2-2,9600,CM",
           ",1,One,Town,Sysop_One,-Unpublished-,9600,MO"});
  }

  static UpdateSource Host(int32_t fakenet, const char* fileName) {
    UpdateSource source = HostSource();
    source.fakenet = fakenet;
    source.fileName = fileName;
    return source;
  }

  // A void function, because ASSERT_EQ leaves by a plain return. A failure ends this call and
  // fails the test, but the constructor that called it goes on.
  void Store(const std::string& name, const LocalTime& date,
             std::initializer_list<std::string_view> lines) {
    temp.WriteFile(name, CrLf(lines));
    // Set after the write, which would otherwise leave the present time as the file's date.
    ASSERT_EQ(SetModifiedTime(temp.Path(name), date), 0);
  }

  // Returns all the console has recorded so far, earlier calls included. The NewestNodelist is
  // made anew each time: a kept one reads its list at most once and would miss a changed
  // nodelistName.
  std::string Overview() {
    NewestNodelist nodelist(context);
    ShowRegionOverview(context, nodelist);
    return env.recording_console().text();
  }
};

TEST_F(RegionOverviewTest, EveryKindOfRowInEnglish) {
  // The totals follow from the rows: points are 2 + 1 + 1 + 0 + 3 + 1 = 8, BOSS.PNT's line marked
  // ;E not being counted. Rejected are WAIT and FIRST, not listed/Down are GONE and DOWN, stale
  // are OLD and REGION.
  EXPECT_EQ(Overview(),
            "Fake File       Boss       Stored      Days  Pts Rejected    "
            "Nodelist\n"
            " 100 BOSS.PNT   2:240/1234 01 Jun 1998    4    2 -           "
            "listed\n"
            " 101 WAIT.PNT   2:240/55   20 May 1998   16    1 04 Jun 1998 "
            "listed\n"
            " 102 GONE.PNT   2:240/300  02 Jun 1998    3    1 -           "
            "not listed\n"
            " 103 DOWN.PNT   2:240/77   03 Jun 1998    2    0 -           "
            "Down\n"
            " 104 OLD.PNT    2:241/7    01 Jan 1998  155*   3 -           "
            "listed\n"
            " 105 NEW.PNT    -          never sent            -           "
            "-\n"
            " 106 FIRST.PNT  -          none                  05 Jun 1998 "
            "-\n"
            "  24 REGION.PNT 2:24/0     05 May 1998   31*   1 -           "
            "listed\n"
            "Sources 8, stored 6, points 8, rejected 2, not listed/Down 2, "
            "stale (*) 2\n");
  // Nothing was written: no log file, the copies where they were.
  EXPECT_FALSE(PathExists(log.path()));
  EXPECT_TRUE(PathExists(temp.Path("waste/wait.pnt")));
}

TEST_F(RegionOverviewTest, EveryKindOfRowInGerman) {
  settings.language = Language::kGerman;
  // Headings and wording change with the language; numbers, month names such as May, and the
  // standing Down stay the same.
  EXPECT_EQ(Overview(),
            "Fake Datei      Boss       Stand       Tage  Pkt Abgelehnt   "
            "Nodeliste\n"
            " 100 BOSS.PNT   2:240/1234 01 Jun 1998    4    2 -           "
            "gelistet\n"
            " 101 WAIT.PNT   2:240/55   20 May 1998   16    1 04 Jun 1998 "
            "gelistet\n"
            " 102 GONE.PNT   2:240/300  02 Jun 1998    3    1 -           "
            "fehlt\n"
            " 103 DOWN.PNT   2:240/77   03 Jun 1998    2    0 -           "
            "Down\n"
            " 104 OLD.PNT    2:241/7    01 Jan 1998  155*   3 -           "
            "gelistet\n"
            " 105 NEW.PNT    -          nie gesandt           -           "
            "-\n"
            " 106 FIRST.PNT  -          keine                 05 Jun 1998 "
            "-\n"
            "  24 REGION.PNT 2:24/0     05 May 1998   31*   1 -           "
            "gelistet\n"
            "Quellen 8, gespeichert 6, Points 8, abgelehnt 2, fehlt/Down 2, "
            "veraltet (*) 2\n");
}

TEST_F(RegionOverviewTest, WhatCannotBeJudgedSaysSo) {
  settings.updateSources = {Host(100, "BOSS.PNT"), Host(102, "GONE.PNT"),
                            RegionSource()};
  // A directory in the place of a stored copy.
  std::filesystem::remove(temp.Path("update/BOSS.PNT"));
  // The path now exists but cannot be read as a file, so the row must say "unreadable" and not
  // "never sent".
  ASSERT_EQ(MakeDirectory(temp.Path("update/BOSS.PNT")), 0);
  struct Case {
    const char* name;
    std::string nodelistName;
    const char* goneStanding;
  };
  // The boss 240/300 is in none of these lists. Without a list the row says so; a damaged list
  // cannot prove an absence, hence "not sure".
  const Case cases[] = {
      {"no NODELIST setting", "", "no nodelist"},
      {"no nodelist file", temp.Path("nodelist/NOLIST"), "no nodelist"},
      {"nodelist cut short", temp.Path("nodelist/CUTLIST"), "not sure"},
  };
  // Its header's CRC does not match the body: it may miss anyone.
  temp.WriteFile("nodelist/CUTLIST.156",
                 CrLf({";A Testnet Nodelist for Friday, June 5, 1998 -- Day "
                       "number 156 : 12345",
                       "Zone,2,Test_Zone,Somewhere,Zone_Coord,49-1-1,9600,CM",
                       "Region,24,Test_Region,Somewhere,Region_Coord,49-2-2,"
                       "9600,CM"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.nodelistName = c.nodelistName;
    // The console still holds the output of earlier cases, so this case's text begins at the
    // length reached before the call.
    const size_t start = env.recording_console().text().size();
    std::string text = Overview().substr(start);
    // What the nodelist says of itself stands above the table.
    text.erase(0, text.find("Fake "));
    // An entry that is found counts even in a damaged list: CUTLIST holds region 24, so that row
    // is "listed".
    const std::string regionStanding =
        c.nodelistName.empty() || c.nodelistName.ends_with("NOLIST")
            ? "no nodelist"
            : "listed";
    // The Boss column is one narrower than in the full table, as the longest address is now
    // 2:240/300, and Rejected shrinks to its heading without a date. A doubtful standing is not
    // counted, so not listed/Down stays 0 in all three cases.
    EXPECT_EQ(text,
              "Fake File       Boss      Stored      Days  Pts Rejected "
              "Nodelist\n"
              " 100 BOSS.PNT   -         unreadable            -        -\n"
              " 102 GONE.PNT   2:240/300 02 Jun 1998    3    1 -        " +
                  std::string(c.goneStanding) +
                  "\n"
                  "  24 REGION.PNT 2:24/0    05 May 1998   31*   1 -        " +
                  regionStanding +
                  "\n"
                  "Sources 3, stored 2, points 2, rejected 0, not "
                  "listed/Down 0, stale (*) 1\n");
  }
}

// Counts the reads of each directory: a search in it, or a ResolveCase of
// a name it does not hold exactly.
class DirectoryReads : public FaultyFileSystem {
 public:
  using FaultyFileSystem::FaultyFileSystem;

  std::string ResolveCase(const std::string& path) override {
    // A name that exists as spelled needs no search of its directory and is not counted.
    if (!PathExists(path)) ++reads[DirectoryPart(path)];
    return FaultyFileSystem::ResolveCase(path);
  }
  std::vector<std::string> FindMatching(const std::string& pattern) override {
    ++reads[DirectoryPart(pattern)];
    return FaultyFileSystem::FindMatching(pattern);
  }
  std::vector<std::string> FindMatchingNonDirectories(
      const std::string& pattern) override {
    ++reads[DirectoryPart(pattern)];
    return FaultyFileSystem::FindMatchingNonDirectories(pattern);
  }

  // Keyed by the directory part of the path. A directory never read, or spelled otherwise than in
  // the settings, gives 0 through operator[] and fails the test.
  std::map<std::string, int> reads;
};

// Three stored copies are missing or in another letter case, two rejected
// ones wait: still one read of each directory.
TEST_F(RegionOverviewTest, EachDirectoryIsReadOnceForAllSources) {
  DirectoryReads files(RealFiles());
  env.fileSystem = &files;
  Overview();
  // One listing has to serve all sources. Looked up singly on a case-sensitive disk, gone.pnt,
  // NEW.PNT and FIRST.PNT would already make 3.
  EXPECT_EQ(files.reads[settings.updateDir], 1);
  EXPECT_EQ(files.reads[settings.wasteDir], 1);
}

}  // namespace
}  // namespace tess
