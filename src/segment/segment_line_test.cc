#include "segment/segment_line.h"

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"

namespace tess {
namespace {

// The line cut at its first seven commas, by another way: the eighth piece
// keeps the commas behind them, and missing pieces are empty.
std::vector<std::string> CutAtSevenCommas(const std::string& line) {
  std::vector<std::string> pieces(8);
  size_t piece = 0;
  for (const char c : line) {
    if (c == ',' && piece < 7) {
      ++piece;
    } else {
      pieces[piece] += c;
    }
  }
  return pieces;
}

TEST(SplitNodelistFieldsTest, FieldsAreThePiecesBetweenTheFirstSevenCommas) {
  std::mt19937 random(5);
  const std::string kAlphabet = ",,,ab_ -9";
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    for (size_t n = random() % 24; n > 0; --n) {
      line += kAlphabet[random() % kAlphabet.size()];
    }
    SCOPED_TRACE(line);
    const NodelistFields fields = SplitNodelistFields(line);
    const std::vector<std::string_view> got = {
        fields.keyword,   fields.number, fields.systemName, fields.location,
        fields.sysopName, fields.phone,  fields.speed,      fields.flags};
    const std::vector<std::string> expected = CutAtSevenCommas(line);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]);
  }
}

}  // namespace
}  // namespace tess
