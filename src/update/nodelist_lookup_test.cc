/*
 * Checks how NodelistLookup judges a boss's sysop and phone against nodelists written to a
 * temporary directory, and which log lines each comparison leaves. The tests write the file first,
 * then build a NewestNodelist on the fixture's context and a NodelistLookup on top of it, since
 * the file is read at the first lookup. Where a table of cases is run, each case gets a new pair,
 * so nothing read or remembered passes from one to the next.
 */
#include "update/nodelist_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "update/update_test_support.h"

namespace tess {
namespace {

class NodelistLookupTest : public ::testing::Test, public UpdateFixture {};

TEST_F(NodelistLookupTest, ComparesTheEntryFieldByField) {
  struct Case {
    const char* name;
    NetAddress boss;
    std::string sysop;
    std::string phone;
    ErrorSet expected;
  };
  // Fields must match whole and in their own place, so a part of the sysop name or another letter
  // case is a difference. The lookup itself must keep to the net: 2:24/1234 must not be found
  // through "Host,240", and 2:240/7 must not be found in a net further down. The point number is
  // ignored, so 2:240/1234.3 finds the entry of 2:240/1234.
  const Case cases[] = {
      {"listed", {2, 240, 1234, 0}, "Bert_Boss", "49-4-4", 0},
      {"parts of the fields",
       {2, 240, 1234, 0},
       "Boss",
       "4-4",
       kErrNodelistData},
      {"blank for _",
       {2, 240, 1234, 0},
       "Bert Boss",
       "49-4-4",
       kErrNodelistData},
      {"letter case",
       {2, 240, 1234, 0},
       "bert_boss",
       "49-4-4",
       kErrNodelistData},
      {"other separators",
       {2, 240, 1234, 0},
       "Bert_Boss",
       "49/4/4",
       kErrNodelistData},
      {"sysop in the phone field",
       {2, 240, 1234, 0},
       "49-4-4",
       "Bert_Boss",
       kErrNodelistData},
      {"phone anywhere", {2, 240, 1234, 0}, "Bert_Boss", "-", kErrNodelistData},
      {"empty sysop", {2, 240, 1234, 0}, "", "49-4-4", kErrNodelistData},
      {"empty phone", {2, 240, 1234, 0}, "Bert_Boss", "", kErrNodelistData},
      {"host line", {2, 240, 0, 0}, "Net_Coord", "49-3-3", 0},
      {"region line", {2, 24, 0, 0}, "Region_Coord", "49-2-2", 0},
      {"zone line", {2, 2, 0, 0}, "Zone_Coord", "49-1-1", 0},
      {"node of a later net",
       {2, 240, 7, 0},
       "Rita_Region",
       "49-7-7",
       kErrNotListed},
      {"missing node", {2, 240, 999, 0}, "Bert_Boss", "49-4-4", kErrNotListed},
      {"missing net", {2, 999, 1234, 0}, "Bert_Boss", "49-4-4", kErrNotListed},
      {"net by prefix", {2, 24, 1234, 0}, "Bert_Boss", "49-4-4", kErrNotListed},
      {"other zone", {7, 240, 1234, 0}, "Bert_Boss", "49-4-4", kErrNotListed},
      {"point plays no part", {2, 240, 1234, 3}, "Bert_Boss", "49-4-4", 0},
      {"unpublished", {2, 240, 9, 0}, "Pia_Private", "-Unpublished-", 0},
      {"unpublished in another case",
       {2, 240, 9, 0},
       "Pia_Private",
       "-unpublished-",
       kErrNodelistData},
  };
  WriteNodelist();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewestNodelist newest(context);
    NodelistLookup nodelist(context, newest);
    // The log is shared by all cases and keeps growing, so only the lines added after this count
    // belong to the case.
    const size_t before = LogLines().size();
    EXPECT_EQ(nodelist.CompareWithNodelist(c.boss, c.sysop, c.phone).errors,
              c.expected);
    // The first line is due even when the comparison fails. The failure itself adds no log line;
    // it travels in `errors` alone.
    std::vector<std::string> expectedLog = {"# Comparing with nodelist."};
    if (c.expected == 0) expectedLog.push_back("# OK.");
    const std::vector<std::string> log = LogLines();
    EXPECT_EQ(std::vector<std::string>(log.begin() + before, log.end()),
              expectedLog);
  }
}

TEST_F(NodelistLookupTest, NamesTheListedEntryWhenItDiffers) {
  WriteNodelist();
  NewestNodelist newest(context);
  NodelistLookup nodelist(context, newest);
  // The text is made of the address asked about and the two fields as listed, with "_" kept, not
  // of the values the boss sent.
  EXPECT_EQ(
      nodelist.CompareWithNodelist({2, 240, 1234, 0}, "Bert", "1-2").listedAs,
      "2:240/1234 Bert_Boss 49-4-4");
  EXPECT_EQ(
      nodelist.CompareWithNodelist({2, 240, 1234, 0}, "Bert_Boss", "49-4-4")
          .listedAs,
      "");
}

TEST_F(NodelistLookupTest, WithoutANodelistEveryComparisonFails) {
  // The contents are those of a usable nodelist; the name alone keeps the file from being taken as
  // one.
  temp.WriteFile("nodelist/NODELIST.ZIP", SampleNodelist());
  NewestNodelist newest(context);
  NodelistLookup nodelist(context, newest);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(
        nodelist.CompareWithNodelist({2, 240, 1234, 0}, "Bert_Boss", "49-4-4")
            .errors,
        kErrNoNodelist);
  }
  // The "Comparing" line is logged only after an index was found, and a missing nodelist is not
  // reported as a read error, so two failed comparisons leave no line.
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(NodelistLookupTest, UsesTheNewestNodelist) {
  // This file lists the same boss with the phone 99-9-9. Were it chosen instead of NODELIST.123,
  // the comparison below would give kErrNodelistData.
  temp.WriteFile("nodelist/nodelist.045",
                 CrLf({";A old", "", "Host,240,Net,X,Y,0",
                       ",1234,Box,X,Bert_Boss,99-9-9,9600,"}));
  WriteNodelist("NODELIST.123");
  NewestNodelist newest(context);
  NodelistLookup nodelist(context, newest);
  EXPECT_EQ(
      nodelist.CompareWithNodelist({2, 240, 1234, 0}, "Bert_Boss", "49-4-4")
          .errors,
      0);
}

TEST_F(NodelistLookupTest, ReadsTheNodelistOnceAndLogsEveryComparison) {
  WriteNodelist();
  NewestNodelist newest(context);
  NodelistLookup nodelist(context, newest);
  EXPECT_EQ(
      nodelist.CompareWithNodelist({2, 240, 1234, 0}, "Bert_Boss", "49-4-4")
          .errors,
      0);
  // With the file gone, the second comparison can only be answered from what the first one read.
  // Reading again would give kErrNoNodelist instead of kErrNotListed.
  ASSERT_EQ(RemoveFile(temp.Path("nodelist/NODELIST.156")), 0);
  EXPECT_EQ(nodelist.CompareWithNodelist({2, 240, 999, 0}, "X", "1").errors,
            kErrNotListed);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "# Comparing with nodelist.",
                            "# OK.",
                            "# Comparing with nodelist.",
                        }));
}

TEST_F(NodelistLookupTest, ACutNodelistDecidesOnlyWhatItShows) {
  // Cut inside the entry of 2:240/1234; 2:240/9 stands behind the cut.
  const std::string sample = SampleNodelist();
  // Skips the sample's own first line and its line end; the line written below takes its place.
  const size_t body = sample.find("\r\n") + 2;
  temp.WriteFile(
      "nodelist/NODELIST.156",
      ";A Testnet Nodelist for Friday, June 5, 1998 -- Day number 156 : 1\r\n" +
          sample.substr(body, sample.find("Bert_Boss") + 4 - body));
  struct Case {
    const char* name;
    NetAddress boss;
    std::string sysop;
    std::string phone;
    ErrorSet expected;
    bool undecided;
  };
  // 2:240/5 stands before the cut, so both a match and a difference are decided. 2:240/1234 is
  // found on the last line, where the sysop field ends at "Bert", and 2:240/9 is not found at all;
  // both stay undecided. Their `errors` are 0, just as for a listed boss, so a caller has to look
  // at `undecided` as well.
  const Case cases[] = {
      {"listed", {2, 240, 5, 0}, "Keeper_Me", "49-5-5", 0, false},
      {"listed differently",
       {2, 240, 5, 0},
       "Keeper",
       "49-5-5",
       kErrNodelistData,
       false},
      {"on the cut line", {2, 240, 1234, 0}, "Bert_Boss", "49-4-4", 0, true},
      {"behind the cut",
       {2, 240, 9, 0},
       "Pia_Private",
       "-Unpublished-",
       0,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewestNodelist newest(context);
    NodelistLookup nodelist(context, newest);
    const size_t before = LogLines().size();
    const NodelistComparison comparison =
        nodelist.CompareWithNodelist(c.boss, c.sysop, c.phone);
    EXPECT_EQ(comparison.errors, c.expected);
    EXPECT_EQ(comparison.undecided, c.undecided);
    const std::vector<std::string> log = LogLines();
    ASSERT_GT(log.size(), before);
    // Tested in both directions: the warning must be the last line of an undecided case and must
    // not be the last line of a decided one.
    EXPECT_EQ(log.back().starts_with("! Boss " + FormatAddress3D(c.boss) +
                                     ": the nodelist is cut short"),
              c.undecided)
        << log.back();
  }
}

TEST_F(NodelistLookupTest, LogsInGerman) {
  // "OK." reads the same in both languages, so only the first log line shows that the setting took
  // effect.
  settings.language = Language::kGerman;
  WriteNodelist();
  NewestNodelist newest(context);
  NodelistLookup nodelist(context, newest);
  nodelist.CompareWithNodelist({2, 240, 1234, 0}, "Bert_Boss", "49-4-4");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "# Vergleiche mit Nodeliste.",
                            "# OK.",
                        }));
}

}  // namespace
}  // namespace tess
