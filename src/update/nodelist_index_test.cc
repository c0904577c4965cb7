#include "update/nodelist_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tess {
namespace {

bool Has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The boss's line found by reading the lines one after the other, as a
// reader of the file from its top does; its number, or nullopt.
std::optional<size_t> ReadingSearch(const std::vector<std::string>& lines,
                                    uint16_t net, uint16_t node) {
  auto window = [&lines](size_t i) {
    return std::string_view(lines[i]).substr(0, 15);
  };
  size_t i = 0;
  while (i < lines.size()) {
    const std::string& line = lines[i++];
    if (!Has(line, ";A") && !Has(line, ";S")) break;
  }
  const std::string netText = std::to_string(net);
  const std::string nodeText = std::to_string(node);
  const std::string netNeedles[] = {"Zone," + netText, "Region," + netText,
                                    "Host," + netText};
  const std::string nodeNeedle = "," + nodeText + ",";
  std::optional<size_t> netLine;
  for (; i < lines.size() && !netLine; ++i) {
    for (const std::string& needle : netNeedles) {
      if (Has(window(i), needle)) netLine = i;
    }
  }
  if (!netLine || nodeText == "0") return netLine;
  for (; i < lines.size(); ++i) {
    if (Has(window(i), nodeNeedle)) return i;
  }
  return std::nullopt;
}

std::optional<size_t> IndexSearch(const NodelistIndex& index, uint16_t net,
                                  uint16_t node) {
  const std::string* line = index.FindBossLine(net, node);
  if (line == nullptr) return std::nullopt;
  return static_cast<size_t>(line - index.lines().data());
}

TEST(NodelistIndexTest, FindsLinesLikeAReaderOfTheFile) {
  const std::vector<std::string> lines = {
      ";A Nodelist for Friday",      // 0 head
      ";S notice",                   // 1 head
      "Host,999,Passed_Over,X,Y,0",  // 2 first line after the head: unread
      "Zone,2,Zone_Two,X,Y,0",       // 3
      ",1,Gate,X,Y,0",               // 4
      "Region,24,Region,X,Y,0",      // 5
      "Host,240,Net_240,X,Y,0",      // 6
      ",5,Five,X,Y,0",               // 7
      "Host,24,Net_24,X,Y,0",        // 8
      ",6,Six,X,Y,0",                // 9
      "Host,300,Net_300,X,Y,0",      // 10
      ",7,Seven,X,Y,0",              // 11
      "1234567890,Host,77,X",        // 12 keyword behind the window's end
      ",123456789012,8,X",           // 13 node number behind the window
      "Pvt,12,Twelve,X,Y,0",         // 14
      "Host,0123,Odd,X",             // 15
  };
  const NodelistIndex index(lines);
  struct Case {
    uint16_t net;
    uint16_t node;
    std::optional<size_t> expected;
  };
  const Case cases[] = {
      {999, 0, std::nullopt},  // the passed-over line is never looked at
      {2, 0, 3},               // a zone is a net for the search
      {2, 1, 4},
      {24, 0, 5},  // "Region,24" comes before "Host,24"
      {240, 0, 6},
      {240, 5, 7},
      {24, 5, 7},              // net 24 found in "Region,24", node behind it
      {24, 6, 9},              // node 6 belongs to net 24 (line 8)
      {240, 7, 11},            // the node search runs on past its net
      {300, 5, std::nullopt},  // node 5 lies before net 300
      {77, 0, std::nullopt},   // "Host,77" stands behind column 15
      {300, 8, std::nullopt},  // ",8," stands behind column 15
      {240, 12, 14},           // any line with ",12," in its window counts
      {0, 0, 15},              // "Host,0123" holds "Host,0"
      {123, 0, std::nullopt},  // ... but not "Host,123"
      {3, 0, 10},              // "Host,300" holds "Host,3"
      {65535, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.net) + "/" + std::to_string(c.node));
    EXPECT_EQ(IndexSearch(index, c.net, c.node), c.expected);
    EXPECT_EQ(ReadingSearch(lines, c.net, c.node), c.expected);
  }
}

TEST(NodelistIndexTest, HeadOnlyAndEmptyListsHoldNobody) {
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{},
        std::vector<std::string>{";A one", ";S two"},
        std::vector<std::string>{";A one", "Host,240,Passed,X"}}) {
    SCOPED_TRACE(lines.size());
    const NodelistIndex index(lines);
    EXPECT_EQ(index.FindBossLine(240, 0), nullptr);
  }
}

// Lines built from pieces that the searches react to, in random order, so
// that keywords, commas and digit runs meet at every position of the
// window and beyond it.
std::string RandomLine(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "Zone,", "Region,", "Host,", "Hub,",       ",",     ",",
      ",",     ";A",      ";S",    ";",          "0",     "1",
      "2",     "4",       "7",     "12",         "24",    "240",
      "2400",  "007",     "65535", "65536",      "99999", "123456",
      "_",     "x",       " ",     "Sysop_Name", "49-1-2"};
  std::uniform_int_distribution<size_t> count(0, 12);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::string line;
  const size_t n = count(random);
  for (size_t i = 0; i < n; ++i) line += pieces[pick(random)];
  return line;
}

TEST(NodelistIndexTest, AgreesWithTheReadingSearchOnRandomNodelists) {
  std::mt19937 random(20240613);
  const std::vector<uint16_t> numbers = {0,  1,   2,    4,    7,     12,
                                         24, 240, 2400, 6553, 65535, 3};
  std::uniform_int_distribution<size_t> lineCount(0, 80);
  std::uniform_int_distribution<size_t> headCount(0, 3);
  for (int round = 0; round < 500; ++round) {
    std::vector<std::string> lines;
    const size_t head = headCount(random);
    for (size_t i = 0; i < head; ++i) lines.push_back(";A head");
    const size_t count = lineCount(random);
    for (size_t i = 0; i < count; ++i) lines.push_back(RandomLine(random));
    const NodelistIndex index(lines);
    for (uint16_t net : numbers) {
      for (uint16_t node : numbers) {
        ASSERT_EQ(IndexSearch(index, net, node),
                  ReadingSearch(lines, net, node))
            << "round " << round << ", " << net << "/" << node;
      }
    }
  }
}

}  // namespace
}  // namespace tess
