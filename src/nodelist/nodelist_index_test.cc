/*
 * Tests the nodelist index in two ways: small fixed lists with the expected line written beside
 * each address, and random lists whose answers are compared with a plain walk through the lines.
 * IndexSearch turns the index's answer into a line number, so that both ways compare the same
 * thing. The standings are tested on one index before and after it lets its lines go.
 */
#include "nodelist/nodelist_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tess {
namespace {

// FindEntry points into the index's own line vector, so the distance from the first line is the
// line number. This holds only while the index keeps its lines.
std::optional<size_t> IndexSearch(const NodelistIndex& index,
                                  const NetAddress& address) {
  const std::string_view* line = index.FindEntry(address);
  if (line == nullptr) return std::nullopt;
  return static_cast<size_t>(line - index.lines().data());
}

// A nodelist with two zones that share net numbers, nets whose numbers
// begin alike, and the keywords of today's nodelists.
const std::vector<std::string> kTwoZones = {
    ";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003",
    "Host,999,First_After_Head,X,Y,0",        // 1 before any zone: no zone
    ",3,Early,X,Y,0",                         // 2
    "Zone,1,Zone_One,X,Y,0",                  // 3
    ",2,Z1_Gate,X,Y,0",                       // 4
    "Host,24,Z1_Net_24,X,Y,0",                // 5
    ",100,Z1_Boss,X,Y,0",                     // 6
    "Host,240,Z1_Net_240,X,Y,0",              // 7
    ",100,Z1_Boss_240,X,Y,0",                 // 8
    "Zone,2,Zone_Two,X,Y,0",                  // 9
    ";S a comment inside the zone",           // 10
    "Region,24,Region_24,X,Y,0",              // 11
    "Host,2410,Net_2410,X,Y,0",               // 12
    ",5,Five,X,Y,0",                          // 13
    "Host,240,Net_240,X,Y,0",                 // 14
    "Hub,100,Hub_Boss,X,Y,0",                 // 15
    "Pvt,101,Private,X,Y,-Unpublished-,300",  // 16
    "hold,102,Held,X,Y,0",                    // 17
    "Down,103,Gone,X,Y,0",                    // 18
    "  ,104,Indented,X,Y,0",                  // 19
    "Host,241,Net_241,X,Y,0",                 // 20
    ",7,Seven,X,Y,0",                         // 21
    ",0,Node_Zero,X,Y,0",                     // 22
    "Host,240,Twice,X,Y,0",                   // 23 a net listed twice
    ",8,Eight,X,Y,0",                         // 24
};

TEST(NodelistIndexTest, FindsTheEntryInItsOwnZoneAndNet) {
  const NodelistIndex index(kTwoZones);
  struct Case {
    NetAddress address;
    std::optional<size_t> expected;
  };
  const Case cases[] = {
      {{1, 24, 100, 0}, 6},
      {{2, 24, 100, 0}, std::nullopt},  // zone 2's net 24 is a region
      {{2, 24, 0, 0}, 11},              // a region is a net for the lookup
      {{1, 240, 100, 0}, 8},
      {{2, 240, 100, 0}, 15},  // zone 1 comes first in the file
      {{2, 240, 0, 0}, 14},    // node 0: the net's own line
      {{2, 2410, 5, 0}, 13},
      {{2, 241, 5, 0}, std::nullopt},  // no prefixes: 241 is not 2410
      {{2, 24, 5, 0}, std::nullopt},
      {{2, 240, 101, 0}, 16},  // Pvt, Hold, Down are nodes too
      {{2, 240, 102, 0}, 17},
      {{2, 240, 103, 0}, 18},
      {{2, 240, 104, 0}, 19},          // blanks in front are passed over
      {{2, 240, 7, 0}, std::nullopt},  // node 7 belongs to the next net
      {{2, 241, 0, 0}, 20},            // a ",0," entry never hides its net
      {{2, 240, 8, 0}, std::nullopt},  // the net's first listing counts
      {{2, 2, 0, 0}, 9},               // a zone line opens the zone's net
      {{1, 1, 2, 0}, 4},
      {{2, 240, 100, 5}, 15},  // the point is not looked at
      {{0, 240, 100, 0}, 8},   // no zone: the whole list
      {{0, 999, 0, 0}, 1},     // the line behind the head counts
      {{0, 999, 3, 0}, 2},
      {{3, 240, 100, 0}, std::nullopt},
      {{2, 65535, 0, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatAddress4D(c.address));
    EXPECT_EQ(IndexSearch(index, c.address), c.expected);
  }
}

TEST(NodelistIndexTest, StandingOfABossWithAndWithoutTheLines) {
  // "Down" counts as the keyword only: ",6,Downtown" has it at the start of the name and stays
  // kListed.
  NodelistIndex index({
      "Zone,2,Zone_Two,X,Y,0",
      "Host,240,Net_240,X,Y,0",
      ",1,Plain,X,Y,0",
      "Down,2,Gone,X,Y,0",
      "down,3,Gone_Too,X,Y,0",
      "  Down,4,Indented,X,Y,0",
      "Hold,5,Held,X,Y,0",
      ",6,Downtown,X,Y,0",
  });
  struct Case {
    uint16_t node;
    BossStanding expected;
  };
  const Case cases[] = {
      {0, BossStanding::kListed}, {1, BossStanding::kListed},
      {2, BossStanding::kDown},   {3, BossStanding::kDown},
      {4, BossStanding::kDown},   {5, BossStanding::kListed},
      {6, BossStanding::kListed}, {7, BossStanding::kNotListed},
  };
  // The pass with lines has to come first, since KeepStandingsOnly lets them go for good.
  for (const bool linesKept : {true, false}) {
    if (!linesKept) index.KeepStandingsOnly();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.node) +
                   (linesKept ? "" : " standings only"));
      const NetAddress boss{2, 240, c.node, 0};
      EXPECT_EQ(index.StandingOf(boss), c.expected);
      // A Down system still has an entry line, so with the lines kept only kNotListed gives
      // nullptr; without them every case does.
      EXPECT_EQ(index.FindEntry(boss) != nullptr,
                linesKept && c.expected != BossStanding::kNotListed);
    }
  }
  EXPECT_TRUE(index.lines().empty());
}

TEST(NodelistIndexTest, AListWithoutZonesIsOneZone) {
  const NodelistIndex index({
      ";A Region 24 nodelist",
      "Region,24,Region_24,X,Y,0",
      ",1,One,X,Y,0",
      "Host,240,Net_240,X,Y,0",
      ",100,Boss,X,Y,0",
  });
  // With no Zone line the zone asked for is ignored, so 1 and 2 must find the same lines as 0.
  for (uint16_t zone : {0, 1, 2}) {
    SCOPED_TRACE(zone);
    EXPECT_EQ(IndexSearch(index, {zone, 240, 100, 0}), 4u);
    EXPECT_EQ(IndexSearch(index, {zone, 24, 1, 0}), 2u);
  }
}

TEST(NodelistIndexTest, LinesThatAreNoEntriesHoldNobody) {
  // Each net line in front of "Host,240" is faulty in one way and must open no net; the two node
  // lines behind it must add no node.
  const NodelistIndex index({
      "",
      ";A head",
      "Host,24a,Letters,X",
      "Host,65536,Too_Large,X",
      "Host,,Empty,X",
      "Host 240 Without_Commas",
      "Host,240,Net_240,X,Y,0",
      ",1x,Letters,X",
      ",70000,Too_Large,X",
  });
  EXPECT_EQ(IndexSearch(index, {0, 240, 0, 0}), 6u);
  // Net 0 would turn up if the empty field were read as 0, or if 65536 were cut to 16 bits.
  EXPECT_EQ(IndexSearch(index, {0, 0, 0, 0}), std::nullopt);
  EXPECT_EQ(IndexSearch(index, {0, 240, 1, 0}), std::nullopt);
  // 70000 cut to 16 bits is 70000 - 65536 = 4464, so this fails if a number is narrowed before its
  // range is tested.
  EXPECT_EQ(IndexSearch(index, {0, 240, 4464, 0}), std::nullopt);
  const NodelistIndex empty(std::vector<std::string>{});
  EXPECT_EQ(IndexSearch(empty, {2, 240, 0, 0}), std::nullopt);
}

// The entry found by walking the lines from the top: the zone's first net
// line of that number, then the node among the lines up to the next net.
std::optional<size_t> WalkingSearch(const std::vector<std::string>& lines,
                                    const NetAddress& address) {
  bool hasZones = false;
  // Needs a pass of its own: a Zone line far down the list already decides how the nets above it
  // are matched.
  for (const std::string& line : lines) {
    if (line.rfind("Zone,", 0) == 0) hasZones = true;
  }
  const bool anyZone = !hasZones || address.zone == 0;
  int zone = 0;
  std::optional<size_t> net;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t comma = line.find(',');
    // A ";S" line of the random lists has a comma and a valid number too, so it must be dropped by
    // its first character.
    if (comma == std::string::npos || line[0] == ';') continue;
    const std::string keyword = line.substr(0, comma);
    const std::string rest = line.substr(comma + 1);
    const std::string numberText = rest.substr(0, rest.find(','));
    // The length is tested before stoi runs, which would throw on a number too large for an int.
    if (numberText.empty() || numberText.size() > 5 ||
        numberText.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(numberText) > 65535) {
      continue;
    }
    const int number = std::stoi(numberText);
    const bool opensNet =
        keyword == "Zone" || keyword == "Region" || keyword == "Host";
    // Once the net is found the walk looks at nothing but its nodes, and the next net line ends
    // it. Node 0 is answered with the net line itself, even if a ",0," entry was passed on the
    // way.
    if (net) {
      if (opensNet) return address.node == 0 ? net : std::nullopt;
      if (number == address.node && address.node != 0) return i;
      continue;
    }
    if (keyword == "Zone") zone = number;
    // `zone` is still 0 in front of the first Zone line, so a lookup that names a zone cannot
    // match a net there.
    if (opensNet && number == address.net &&
        (anyZone || zone == address.zone)) {
      net = i;
    }
  }
  // The last net has no net line behind it to end it, so node 0 is answered here.
  return net && address.node == 0 ? net : std::nullopt;
}

TEST(NodelistIndexTest, AgreesWithAWalkThroughTheLinesOnRandomNodelists) {
  // The fixed seed repeats the same lists from run to run with the same standard library, so a
  // failing round can be run again.
  std::mt19937 random(20261216);
  const std::vector<std::string> keywords = {"Zone", "Region", "Host", "",
                                             "Hub",  "Pvt",    ";S"};
  // So few numbers make repeated zones, nets and nodes common within 40 lines. The 0 brings in
  // ",0," entries and lookups without a zone.
  const std::vector<uint16_t> numbers = {0, 1, 2, 3, 24, 240};
  std::uniform_int_distribution<size_t> pickKeyword(0, keywords.size() - 1);
  std::uniform_int_distribution<size_t> pickNumber(0, numbers.size() - 1);
  // A count of 0 is allowed, so the empty list is among those that can be drawn.
  std::uniform_int_distribution<size_t> lineCount(0, 40);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> lines;
    const size_t count = lineCount(random);
    for (size_t i = 0; i < count; ++i) {
      lines.push_back(keywords[pickKeyword(random)] + "," +
                      std::to_string(numbers[pickNumber(random)]) +
                      ",Sys,Loc,Op,0,300");
    }
    const NodelistIndex index(lines);
    // Every address the numbers can form is asked, listed or not: 6 * 6 * 6 = 216 for each of the
    // 300 lists.
    for (uint16_t zone : numbers) {
      for (uint16_t net : numbers) {
        for (uint16_t node : numbers) {
          const NetAddress address{zone, net, node, 0};
          // ASSERT ends the test at the first difference, and the message names the round and the
          // address to look into.
          ASSERT_EQ(IndexSearch(index, address), WalkingSearch(lines, address))
              << "round " << round << ", " << FormatAddress4D(address);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tess
