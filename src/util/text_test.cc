/*
 * Checks the text and number helpers, mostly through tables whose rows hold an input and the
 * results wanted, run in a loop that puts the row into the failure message. Helpers with related
 * rules share a table, so that a row shows where they differ, as when ParseNumber refuses the
 * blanks that TextToInt32 trims. The last test instead compares ContainsUpperCase on random texts
 * with the copy and search it replaces. The tests share no state.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace tess {
namespace {

TEST(TextTest, UpperCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(UpperCase("host,2:240/100 abc"), "HOST,2:240/100 ABC");
  // National letters of the old code pages (here CP437 u-umlaut and a-acute)
  // and bytes above 127 stay as they are.
  const std::string national = "m\x81nchen \xa0z";
  // A hex escape in a literal takes in every hex digit that follows. These end in time because n,
  // N, z and Z are not hex digits; a letter from a to f there would become part of the escape.
  EXPECT_EQ(UpperCase(national), "M\x81NCHEN \xa0Z");
  EXPECT_EQ(UpperCase(""), "");
}

TEST(TextTest, BlankRemovalAndTrimming) {
  struct Case {
    std::string text;
    std::string removed;  // RemoveBlanks
    std::string leading;  // TrimLeading
    std::string trimmed;  // TrimBlanks
  };
  const Case cases[] = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {" a b ", "ab", "a b ", "a b"},
      {"  2 : 240 / 100", "2:240/100", "2 : 240 / 100", "2 : 240 / 100"},
      // A tab is not a blank for these helpers.
      {"\t x \t", "\tx\t", "\t x \t", "\t x \t"},
      {" \tx", "\tx", "\tx", "\tx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    EXPECT_EQ(RemoveBlanks(c.text), c.removed);
    EXPECT_EQ(TrimLeading(c.text), c.leading);
    EXPECT_EQ(TrimBlanks(c.text), c.trimmed);
  }
}

TEST(TextTest, TextFromColumns) {
  struct Case {
    std::string text;
    int start;
    int count;
    std::string expected;
  };
  // In the keyword line the first blank is position 8, so position 9 is the second blank, which
  // the trimming removes. A blank at the end is kept. A count of 255 simply means the rest, since
  // a piece ends with its text.
  const Case cases[] = {
      // The rest of a keyword line, leading blanks dropped.
      {"ARC_CMD  pkzip -a", 9, 255, "pkzip -a"},
      {"ARC_CMD  pkzip -a ", 9, 255, "pkzip -a "},
      {"abcdef", 2, 3, "bcd"},
      {"abcdef", 5, 10, "ef"},
      {"abcdef", 6, 1, "f"},
      {"abcdef", 7, 1, ""},
      {"abcdef", 100, 5, ""},
      {"abcdef", 1, 0, ""},
      {"abcdef", 1, -3, ""},
      // A start in front of the text counts as the first position.
      {"abcdef", 0, 2, "ab"},
      {"abcdef", -5, 2, "ab"},
      {"", 1, 5, ""},
      {"   ", 1, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "] from " + std::to_string(c.start) +
                 " count " + std::to_string(c.count));
    EXPECT_EQ(TextFromColumns(c.text, c.start, c.count), c.expected);
  }
}

TEST(TextTest, RestWithoutBlanks) {
  // Position 9 is the "2" right behind "ADDRESS ", and the blanks inside the address go as well.
  EXPECT_EQ(RestWithoutBlanks("ADDRESS 2 : 240/100 .5", 9), "2:240/100.5");
  EXPECT_EQ(RestWithoutBlanks("abc", 3), "c");
  EXPECT_EQ(RestWithoutBlanks("abc", 4), "");
  EXPECT_EQ(RestWithoutBlanks(" a b", 0), "ab");
  EXPECT_EQ(RestWithoutBlanks("", 1), "");
}

TEST(TextTest, CommaHelpers) {
  struct Case {
    std::string text;
    std::string after;   // RestAfterComma
    std::string before;  // TextBeforeComma
  };
  // The two helpers treat a text without a comma differently: "300" comes back whole from
  // RestAfterComma but empty from TextBeforeComma. So "300" and ",300" give the same pair of
  // results. Only the first comma counts, which is why "300,,600" leaves ",600".
  const Case cases[] = {
      {"300", "300", ""},
      {"300,", "", "300"},
      {",300", "300", ""},
      {"300,2400,9600", "2400,9600", "300"},
      {"300,,600", ",600", "300"},
      {",", "", ""},
      {"", "", ""},
      {"Host,240,Name", "240,Name", "Host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    EXPECT_EQ(RestAfterComma(c.text), c.after);
    EXPECT_EQ(TextBeforeComma(c.text), c.before);
  }
}

TEST(TextTest, Alignment) {
  struct Case {
    std::string text;
    int width;
    std::string left;
    std::string right;
  };
  // A text that is too long loses its end when aligned left and its front when aligned right:
  // "abcdef" in 4 gives "abcd" and "cdef". A width of 0 or less gives the empty text and must be
  // caught before it is converted to size_t, where -2 would become a huge number.
  const Case cases[] = {
      {"Jan", 4, "Jan ", " Jan"}, {"abcdef", 4, "abcd", "cdef"},
      {"ab", 4, "ab  ", "  ab"},  {"abcd", 4, "abcd", "abcd"},
      {"", 3, "   ", "   "},      {"abc", 0, "", ""},
      {"abc", -2, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "] in " + std::to_string(c.width));
    EXPECT_EQ(AlignLeft(c.text, c.width), c.left);
    EXPECT_EQ(AlignRight(c.text, c.width), c.right);
  }
}

TEST(TextTest, ResultsNeverExceedTheTextLimit) {
  EXPECT_EQ(AlignLeft("x", 300).size(), kMaxTextLength);
  EXPECT_EQ(AlignRight("x", 300).size(), kMaxTextLength);
  EXPECT_EQ(ZeroPadded(1, 300).size(), kMaxTextLength);
  EXPECT_EQ(CutText(std::string(300, 'a')), std::string(255, 'a'));
  EXPECT_EQ(CutText("short"), "short");
  EXPECT_EQ(CutTo("abcdef", 3), "abc");
  EXPECT_EQ(CutTo("ab", 3), "ab");
}

TEST(TextTest, Words) {
  struct Case {
    std::string text;
    int n;
    std::string word;
  };
  // A word takes along just the one ";" that touches it. In "A;B" the second word starts at index
  // 2 with a ";" at index 1, so ";B" comes back; " ;;A" gives ";A", and in "A; B" the blank
  // between them keeps the mark away.
  const Case cases[] = {
      {"UPDATE /seg/", 2, "/seg/"},
      {"UPDATE /seg/", 1, "UPDATE"},
      {"UPDATE /seg/", 3, ""},
      {";UPDATE x", 1, ";UPDATE"},
      {";UPDATE x", 2, "x"},
      {"A;B", 1, "A"},
      {"A;B", 2, ";B"},
      {"A  B", 3, ""},
      {"A  B", 2, "B"},
      {"A\tB", 2, "B"},
      {"\t\tA \t B\t", 1, "A"},
      {" ;;A", 1, ";A"},
      {" ;; A", 1, "A"},
      {"A ;B", 2, ";B"},
      {"A; B", 2, "B"},
      {"", 1, ""},
      {"A", 0, ""},
      {"A", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "] word " + std::to_string(c.n));
    EXPECT_EQ(WordOf(c.text, c.n), c.word);
  }
}

// WordCount and WordOf each scan the text with a loop of their own, so a change to the way words
// are divided in one must be matched in the other. Marks alone make no word: ";;;" counts 0.
TEST(TextTest, WordCount) {
  struct Case {
    std::string text;
    int count;
  };
  const Case cases[] = {
      {" A;B  C ", 3}, {"", 0},     {"   ", 0},   {";;;", 0},
      {"A", 1},        {"A\tB", 2}, {";A ;B", 2}, {"HOST 2:240/100 pw", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    EXPECT_EQ(WordCount(c.text), c.count);
    // WordOf finds every counted word and nothing behind the last.
    for (int n = 1; n <= c.count; ++n) EXPECT_NE(WordOf(c.text, n), "");
    EXPECT_EQ(WordOf(c.text, c.count + 1), "");
  }
}

TEST(NumberTest, ZeroPadded) {
  struct Case {
    int32_t value;
    int width;
    std::string expected;
  };
  // The zeros fill up the finished text, sign included: -5 is two characters, so width 4 puts two
  // zeros in front and gives "00-5". The smallest value is written as a difference because
  // 2147483648 does not fit a 32-bit int.
  const Case cases[] = {
      {5, 2, "05"},
      {123, 2, "123"},
      {7, 1, "7"},
      {0, 3, "000"},
      {42, 0, "42"},
      {42, -1, "42"},
      {-5, 4, "00-5"},
      {-5, 1, "-5"},
      {2147483647, 1, "2147483647"},
      {-2147483647 - 1, 12, "0-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.width));
    EXPECT_EQ(ZeroPadded(c.value, c.width), c.expected);
  }
}

TEST(NumberTest, NumberRule) {
  struct Case {
    std::string text;
    int32_t parsed;  // ParseNumber: the text as it stands
    // The underscore is needed because long is a keyword.
    int32_t long_;   // TextToInt32: trimmed first
  };
  // Trimming reaches only the ends, so "24 000" reads as 0 both ways. Beyond 32 bits the value
  // wraps at 4294967296: one more than that gives 1, and 2147483648 sets just the sign bit, which
  // makes it the smallest int32_t.
  const Case cases[] = {
      {"24000", 24000, 24000},
      {" 24000 ", 0, 24000},
      {"24 000", 0, 0},
      {"", 0, 0},
      {"   ", 0, 0},
      {"+17", 17, 17},
      {"-17", -17, -17},
      {"+", 0, 0},
      {"-", 0, 0},
      {"--1", 0, 0},
      {"1-", 0, 0},
      {"12a", 0, 0},
      {"0x10", 0, 0},
      {"\t5", 0, 0},
      {"007", 7, 7},
      {"2147483647", 2147483647, 2147483647},
      {"-2147483648", -2147483647 - 1, -2147483647 - 1},
      // Beyond 32 bits the low 32 bits are kept.
      {"4294967296", 0, 0},
      {"4294967297", 1, 1},
      {"2147483648", -2147483647 - 1, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    EXPECT_EQ(ParseNumber(c.text), c.parsed);
    EXPECT_EQ(TextToInt32(c.text), c.long_);
  }
}

TEST(NumberTest, NumberFromColumnsRemovesBlanksInside) {
  struct Case {
    std::string text;
    int start;
    int count;
    int32_t number;
    uint16_t small;
  };
  // The last column splits at 65536. That value is still accepted, but its low 16 bits are 0;
  // 65537 is refused, although its low bits would give 1. Negative values are not refused: -65535
  // has the low 16 bits 1.
  const Case cases[] = {
      {" 30", 1, 3, 30, 30},
      {"x 3 0y", 2, 4, 30, 30},
      {"70000", 1, 5, 70000, 0},
      {"65536", 1, 5, 65536, 0},
      {"65537", 1, 5, 65537, 0},
      {"65535", 1, 5, 65535, 65535},
      {"-1", 1, 2, -1, 65535},
      {"-65535", 1, 6, -65535, 1},
      {"abc", 1, 3, 0, 0},
      {"", 1, 3, 0, 0},
      {"12345", 4, 10, 45, 45},
      {"12345", 6, 10, 0, 0},
      {"1\t2", 1, 3, 0, 0},
      // A value beyond 32 bits is above 65536 too, whatever its low bits.
      {"4294967297", 1, 10, 1, 0},
      {"2147483649", 1, 10, -2147483647, 0},
      {"+0000065536", 1, 11, 65536, 0},
      {"+0000065535", 1, 11, 65535, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "] from " + std::to_string(c.start));
    EXPECT_EQ(NumberFromColumns(c.text, c.start, c.count), c.number);
    EXPECT_EQ(SmallNumberFromColumns(c.text, c.start, c.count), c.small);
  }
}

TEST(NumberTest, ReadDigitsStopsAtTheFirstNonDigitAndNeverOverflows) {
  constexpr uint64_t kMax = UINT64_MAX;
  struct Case {
    std::string_view text;
    uint64_t limit;
    size_t length;
    uint64_t value;
    bool aboveLimit;
  };
  // The limit is tested before each step. For "101" with limit 100 the value is 10 when the last 1
  // arrives, and 10 > (100 - 1) / 10 = 9 marks it as above. For "100" the test is 10 > 10, so the
  // limit itself passes. Later digits still count towards the length.
  const Case kCases[] = {
      {"", 100, 0, 0, false},
      {"x12", 100, 0, 0, false},
      {"-5", 100, 0, 0, false},
      {"42/7", 100, 2, 42, false},
      {"0000042", 100, 7, 42, false},  // leading zeros are no digits of worth
      {"100", 100, 3, 100, false},     // exactly the limit
      {"101", 100, 3, 0, true},        // one past
      {"5", 0, 1, 0, true},
      {"0", 0, 1, 0, false},
      {"1000000000000000000000000 ", 100, 25, 0, true},  // whole run taken
      {"18446744073709551615", kMax, 20, kMax, false},
      {"18446744073709551616", kMax, 20, 0, true},  // 2^64
      {"99999999999999999999999999999999", kMax, 32, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " limit " + std::to_string(c.limit));
    const DigitRun run = ReadDigits(c.text, c.limit);
    EXPECT_EQ(run.length, c.length);
    EXPECT_EQ(run.value, c.value);
    EXPECT_EQ(run.aboveLimit, c.aboveLimit);
  }
}

TEST(TextTest, ContainsAndStartsWith) {
  EXPECT_TRUE(Contains("2:240/100@fidonet", "@"));
  EXPECT_FALSE(Contains("2:240/100", "@"));
  EXPECT_TRUE(StartsWith("HOST,240", "HOST"));
  // The prefix is compared with at most the whole text, so a text shorter than the prefix is
  // unequal and nothing behind its end is read.
  EXPECT_FALSE(StartsWith("HO", "HOST"));
  EXPECT_TRUE(StartsWith("anything", ""));
}

// What the copy in upper case would say, national letters and all.
TEST(TextTest, ContainsUpperCaseAgreesWithTheCopy) {
  // The fixed seed gives the same texts in every run, so a failure can be repeated.
  std::mt19937 random(3);
  // Few letters, so that short texts often contain "CM" or " C". The byte \xe4 must not match
  // \xc4, though upper-casing by Latin-1 would turn one into the other.
  const std::string kLetters = "cCmMpP\xe4\xc4 ,";
  const std::string kParts[] = {"CM", "PASSWORD", "\xc4M", "", " C"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Lengths run from 0 to 11, so the empty text and texts shorter than the part occur too.
    for (size_t n = random() % 12; n > 0; --n) {
      text += kLetters[random() % kLetters.size()];
    }
    for (const std::string& part : kParts) {
      SCOPED_TRACE(text + " / " + part);
      EXPECT_EQ(ContainsUpperCase(text, part), Contains(UpperCase(text), part));
    }
  }
  // The random letters hold no "A" and can never form "PASSWORD", so its match is checked here.
  EXPECT_TRUE(ContainsUpperCase("; my password is", "PASSWORD"));
}

}  // namespace
}  // namespace tess
