/*
 * Checks header lines against literal texts and then reads them back, so writer and reader are
 * held to the same form. Literal expectations fix the wording, the padding and the cut at 255
 * characters. Further tables feed the two readers with headers this program would not write: other
 * letter case, missing zeros, impossible days and malformed CRC fields.
 */
#include "listfile/list_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tess {
namespace {

constexpr CalendarDate kJune5{1998, 6, 5};

// The CRC is written without padding, so 0 becomes "0" and 65535 takes the full five digits, while
// the day text appears as given.
TEST(ListHeaderTest, HeaderLineInBothLanguages) {
  EXPECT_EQ(HeaderLine("REGION24", kJune5, "156", Language::kEnglish, 815),
            ";A REGION24 Pointlist for Friday, June 05, 1998 -- Day number "
            "156 : 815");
  EXPECT_EQ(HeaderLine("REGION24", kJune5, "156", Language::kGerman, 815),
            ";A REGION24 Pointliste fuer Freitag, den 05. Juni 1998 -- "
            "Tag-Nummer 156 : 815");
  EXPECT_EQ(HeaderLine("R24", kJune5, "156", Language::kEnglish, 0),
            ";A R24 Pointlist for Friday, June 05, 1998 -- Day number 156 : 0");
  EXPECT_EQ(HeaderLine("R24", kJune5, "156", Language::kEnglish, 65535),
            ";A R24 Pointlist for Friday, June 05, 1998 -- Day number 156 : "
            "65535");
}

TEST(ListHeaderTest, TheNameGivesWayAfter255Characters) {
  // The name gives way: day number and CRC stay whole.
  const std::string tail =
      " Pointlist for Friday, June 05, 1998 -- Day number 156 : ";
  // 255 less 3 for ";A ", 57 for the tail and 5 for the widest CRC gives 190. The room is the same
  // whatever the CRC, so with 815 the line below ends at 253 characters, and only a five-digit CRC
  // fills all 255.
  const size_t room = 255 - 3 - tail.size() - 5;
  EXPECT_EQ(HeaderNameRoom(kJune5, "156", Language::kEnglish), room);
  EXPECT_EQ(
      HeaderLine(std::string(200, 'N'), kJune5, "156", Language::kEnglish, 815),
      ";A " + std::string(room, 'N') + tail + "815");
  EXPECT_EQ(HeaderLine(std::string(200, 'N'), kJune5, "156", Language::kEnglish,
                       65535)
                .size(),
            255u);
}

// Every weekday and both forms, each read back as written.
TEST(ListHeaderTest, DateTextInBothLanguagesReadsBack) {
  struct Case {
    CalendarDate date;
    const char* english;
    const char* german;
  };
  // The German spelling "Maerz" is written without an umlaut, and German dates put the day before
  // the month, so between them the rows take both branches of HeaderDateText.
  const Case cases[] = {
      {{1998, 6, 5}, "Friday, June 05, 1998", "Freitag, den 05. Juni 1998"},
      {{2000, 3, 4}, "Saturday, March 04, 2000", "Samstag, den 04. Maerz 2000"},
      {{1999, 1, 1},
       "Friday, January 01, 1999",
       "Freitag, den 01. Januar 1999"},
      {{2000, 12, 31},
       "Sunday, December 31, 2000",
       "Sonntag, den 31. Dezember 2000"},
      {{1998, 10, 13},
       "Tuesday, October 13, 1998",
       "Dienstag, den 13. Oktober 1998"},
      {{1998, 5, 20}, "Wednesday, May 20, 1998", "Mittwoch, den 20. Mai 1998"},
      {{1998, 7, 9},
       "Thursday, July 09, 1998",
       "Donnerstag, den 09. Juli 1998"},
      {{1998, 2, 2},
       "Monday, February 02, 1998",
       "Montag, den 02. Februar 1998"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(HeaderDateText(c.date, Language::kEnglish), c.english);
    EXPECT_EQ(HeaderDateText(c.date, Language::kGerman), c.german);
    for (Language language : {Language::kEnglish, Language::kGerman}) {
      // The day text stays "156" for every date: FindDateText looks only at the words around a
      // month name and does not compare the day number with the date.
      EXPECT_EQ(FindDateText(HeaderLine("R24", c.date, "156", language, 1)),
                c.date);
    }
  }
}

TEST(ListHeaderTest, FindsTheDateOfAHeaderLine) {
  struct Case {
    const char* text;
    std::optional<CalendarDate> expected;
  };
  // Weekdays are not checked either: February 29, 2028 is a Tuesday, yet it is found behind
  // "Friday,". "June 5 1998" fails for want of the comma after the day, "June 5, 98" because 98 is
  // below the smallest year, and June 31 because the month has 30 days.
  const Case cases[] = {
      {";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003 : "
       "02616",
       CalendarDate{1997, 1, 3}},
      {";A Net Pointlist for Friday, June 05, 1998 -- Day number 156 : 4711",
       CalendarDate{1998, 6, 5}},
      {";A Net Pointliste fuer Freitag, den 05. Juni 1998 -- Tag-Nummer 156",
       CalendarDate{1998, 6, 5}},
      {";A Pointliste fuer Dienstag, den 03. Maerz 2026",
       CalendarDate{2026, 3, 3}},
      {";A for saturday, MARCH 8, 2025 --", CalendarDate{2025, 3, 8}},
      {";A for Friday, February 29, 2028", CalendarDate{2028, 2, 29}},
      {";A for Friday, February 29, 2027", std::nullopt},
      {";A for Friday, June 31, 1998", std::nullopt},
      {";A for Friday, June 0, 1998", std::nullopt},
      {";A for May, nothing else", std::nullopt},
      {";A for June 5 1998", std::nullopt},
      {";A for June 5, 98", std::nullopt},
      {";A Nodelist -- Day number 156 : 1", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindDateText(c.text), c.expected);
  }
}

TEST(ListHeaderTest, FindsTheCrcAHeaderLineEndsIn) {
  struct Case {
    std::string text;
    std::optional<uint32_t> expected;
  };
  // Ends right at the colon, so each case decides what blanks follow it, including none at all as
  // in "65535".
  const std::string lead =
      ";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003 :";
  // Three outcomes are kept apart: a usable CRC, with leading zeros dropped as in "02616" to 2616;
  // a number that cannot be a CRC, above 65535; and no number at all, nullopt. "65536" keeps its
  // own value, whereas "000000" and the twelve-digit field reach 65536 through their length.
  const Case cases[] = {
      {HeaderLine("R24", kJune5, "156", Language::kGerman, 815), 815},
      {HeaderLine("R24", kJune5, "156", Language::kEnglish, 0), 0},
      {lead + " 02616", 2616},
      {lead + "  00815 \t", 815},
      {lead + "65535", 65535},
      {lead + " 65536", 65536},
      {lead + " 99999", 99999},
      {lead + " 000000", 65536},
      {lead + " 123456789012", 65536},
      {";A Nodelist : 123 : none", std::nullopt},
      {";A Nodelist :  ", std::nullopt},
      {";A Nodelist : 12 3", std::nullopt},
      {";A Nodelist : -1", std::nullopt},
      {";A Nodelist for Friday, January 3, 1997", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindHeaderCrc(c.text), c.expected);
  }
}

}  // namespace
}  // namespace tess
