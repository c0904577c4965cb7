/*
 * Checks that the CRC verdict depends on the lines of a nodelist and not on how they end.
 * ToolCrc() gives the reference sum, Header() puts it into a first line, and Joined() writes the
 * same body with any line end. The reference uses the same UpdateListCrc() as the code under test,
 * so these tests cover the splitting into lines, the stop at ^Z and the comparison, but not the
 * CRC formula itself.
 */
#include "nodelist/nodelist_crc.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "listfile/list_crc.h"

namespace tess {
namespace {

const std::vector<std::string> kBody = {
    ";A",
    "Zone,2,Zone_Two,Somewhere,Zone_Coord,49-1-1,9600,CM",
    "",
    "Host,240,Test_Net,Somewhere,Net_Coord,49-3-3,9600,CM",
    ",1234,Boss_Box,Somewhere,Bert_Boss,49-4-4,9600,CM",
    // Longer than the 255 characters a line is cut to when read.
    ",1235,Long_Box,Somewhere,Long_Boss,49-4-5,9600,CM" + std::string(300, 'X'),
};

// The CRC as a nodelist tool writes it: each line after the first with
// CR LF.
uint16_t ToolCrc(const std::vector<std::string>& body) {
  // The sum starts at 0 and is carried from line to line, which gives the same result as summing
  // the whole text in one call.
  uint16_t crc = 0;
  for (const std::string& line : body) {
    crc = UpdateListCrc(crc, line + "\r\n");
  }
  return crc;
}

std::string Header(const std::string& crcText) {
  return ";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003 "
         ": " +
         crcText;
}

std::string Joined(const std::string& header,
                   const std::vector<std::string>& body, const char* end) {
  // The header gets the same line end as the body, so the search for the end of the first line is
  // tested with each kind as well.
  std::string text = header + end;
  for (const std::string& line : body) text += line + end;
  return text;
}

TEST(NodelistCrcTest, SumsTheBodyWithCrLfWhateverEndsItsLines) {
  const std::string crc = std::to_string(ToolCrc(kBody));
  const std::string good = Header(crc);
  const std::string crLf = Joined(good, kBody, "\r\n");
  std::string mixed = good + "\n";
  for (size_t i = 0; i < kBody.size(); ++i) {
    // The empty third line ends in a lone CR and follows a line ended by LF. The other way round,
    // CR and then LF would be read as one line end and the empty line would vanish from the sum.
    mixed += kBody[i] + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
  }
  struct Case {
    const char* name;
    std::string text;
    NodelistCrc expected;
  };
  // In the 65536 row the body is empty and sums to 0, which is also what the low 16 bits of 65536
  // are; the row fails if the number is ever cut to 16 bits before the comparison. In "^Z inside"
  // the text stops at the ^Z, so just ";A" is summed although another line follows. An additional
  // empty line counts, since its CR LF goes into the sum.
  const std::vector<Case> cases = {
      {"CR LF", crLf, NodelistCrc::kMatches},
      {"bare LF", Joined(good, kBody, "\n"), NodelistCrc::kMatches},
      {"lone CR", Joined(good, kBody, "\r"), NodelistCrc::kMatches},
      {"mixed line ends", mixed, NodelistCrc::kMatches},
      {"^Z at the end", crLf + "\x1A", NodelistCrc::kMatches},
      {"^Z and rubbish behind it", crLf + "\x1A" + "Host,1,X\r\n",
       NodelistCrc::kMatches},
      {"last line without its line end", crLf.substr(0, crLf.size() - 2),
       NodelistCrc::kMatches},
      {"cut inside a line", crLf.substr(0, crLf.size() / 2),
       NodelistCrc::kWrong},
      {"cut behind a line end", Joined(good, {kBody[0], kBody[1]}, "\r\n"),
       NodelistCrc::kWrong},
      {"^Z inside", Joined(good, {kBody[0], "\x1A"}, "\r\n") + kBody[1],
       NodelistCrc::kWrong},
      {"header only", good + "\r\n", NodelistCrc::kWrong},
      {"header only, no line end", good, NodelistCrc::kWrong},
      {"an empty line more", crLf + "\r\n", NodelistCrc::kWrong},
      {"one character changed", Joined(good, {kBody[0], "Zone,3"}, "\r\n"),
       NodelistCrc::kWrong},
      {"CRC above 65535", Joined(Header("65536"), {}, "\r\n"),
       NodelistCrc::kWrong},
      {"no colon",
       Joined(";A Nodelist for Friday, January 3, 1997", kBody, "\r\n"),
       NodelistCrc::kNone},
      {"empty file", "", NodelistCrc::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckNodelistCrc(c.text), c.expected);
  }
}

TEST(NodelistCrcTest, AnEmptyBodySumsToZero) {
  // The ^Z is cut off first, so nothing stands behind the header's line end and the sum keeps its
  // start value 0.
  EXPECT_EQ(CheckNodelistCrc(Header("00000") + "\r\n\x1A"),
            NodelistCrc::kMatches);
}

// Whatever ends the lines (CR LF, LF, a lone CR, nothing at the end), a
// nodelist sums as the tool's CR LF text does, and a changed byte is seen.
TEST(NodelistCrcTest, AnyMixOfLineEndsSumsAsTheToolDoes) {
  // The fixed seed makes the rounds the same in each run, so a failing round number can be
  // reproduced.
  std::mt19937 random(7);
  // CR LF is listed three times so that neighbouring lines often share it, which exercises the
  // runs that CheckNodelistCrc() sums in one piece.
  const char* const kEnds[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> body;
    // About half the rounds use CR LF throughout and so take the shortcut for such files; the
    // others mostly go through the loop over single lines.
    const bool allCrLf = random() % 2 == 0;
    for (size_t n = random() % 6; n > 0; --n) {
      const std::string& line = kBody[random() % kBody.size()];
      // An empty line behind a lone CR would make its LF a CR LF.
      if (allCrLf || !line.empty()) body.push_back(line);
    }
    std::string text = Header(std::to_string(ToolCrc(body))) + "\r\n";
    for (size_t i = 0; i < body.size(); ++i) {
      // A last line may go without a line end, but just in the mixed rounds; it is still counted
      // with CR LF, as in ToolCrc().
      const bool last = i + 1 == body.size();
      text += body[i] + (allCrLf                     ? "\r\n"
                         : last && random() % 3 == 0 ? ""
                                                     : kEnds[random() % 5]);
    }
    EXPECT_EQ(CheckNodelistCrc(text), NodelistCrc::kMatches);
    // Rounds that did not draw this line skip the check. The first digit is replaced in place,
    // giving ",9234", so length and line ends stay the same and just the sum can reveal the
    // change.
    const size_t changed = text.find(",1234");
    if (changed != std::string::npos) {
      text[changed + 1] = '9';
      EXPECT_EQ(CheckNodelistCrc(text), NodelistCrc::kWrong);
    }
  }
}

}  // namespace
}  // namespace tess
