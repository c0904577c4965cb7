/*
 * Runs made-up lines through ParseUpdateLines and small files through ReadUpdateFile, then
 * compares the UpdateFile that comes back. The in-memory tests settle how a line is classed,
 * mended, split and counted, and how the password is found. The file tests, each in a temporary
 * directory of its own, add line endings, the cut of long lines and failed reads. Where whole
 * records matter they are compared as text, built by Describe and DescribeAll.
 */
#include "update/update_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "testing/crlf_text.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

// The kind's number and the keyword stand together without a bar: "0Pvt|3" is kind 0 with keyword
// "Pvt", "1|100" is kind 1 with an empty keyword. The errors field is not part of the text.
std::string Describe(const SegmentLine& line) {
  return std::to_string(static_cast<int>(line.kind)) + line.keyword + "|" +
         line.number + "|" + line.systemName + "|" + line.location + "|" +
         line.sysopName + "|" + line.phone + "|" + line.speed + "|" +
         line.flags;
}

std::vector<std::string> DescribeAll(const UpdateFile& update) {
  std::vector<std::string> result;
  for (const SegmentLine& line : update.lines) result.push_back(Describe(line));
  return result;
}

TEST(UpdateFileTest, ClassifiesEveryLine) {
  const UpdateFile update = ParseUpdateLines({
      ";",
      "; Segment of net 240",
      "Zone,2,Test_Zone,Somewhere,Zone_Coord,49-1-1,9600,CM",
      "host,100,240/1234,Town,Bert_Boss,49-4-4,9600,CM",
      ",1,Point_One,Town,Paul_Point,49-9-9,9600,XA",
      " ,2,Indented,Town,Ivo,0,9600,XA",
      "",
      "   \t",
      "Pvt,3,Private,Town,Pia,-Unpublished-,9600,",
      "\tpoint,4,Keyword,Town,Kai,0,9600,",
      "Hold,5,Held,Town,Hal,0,9600,",
      "DOWN,6,Gone,Town,Dora,0,9600,",
      "Hub,7,Not_A_Point,Town,Hugo,0,9600,",
      "Boss,2:240/1234",
      "some stray text",
      "ReGiOn,24,Test_Region,Somewhere,Region_Coord,49-2-2,9600,CM",
      "HOST,101,240/1235,Town,Other,49-4-5,2400,",
  });
  // Of the 17 lines nine are recorded, four left out and four passed over (two comments, an empty
  // line, one of blanks). Keywords come back in one spelling, "DOWN" as "Down"; host and region
  // lines show only their kind.
  EXPECT_EQ(DescribeAll(update),
            (std::vector<std::string>{
                "1|100|240/1234|Town|Bert_Boss|49-4-4|9600|CM",
                "0|1|Point_One|Town|Paul_Point|49-9-9|9600|XA",
                "0|2|Indented|Town|Ivo|0|9600|XA",
                "0Pvt|3|Private|Town|Pia|-Unpublished-|9600|",
                "0Point|4|Keyword|Town|Kai|0|9600|",
                "0Hold|5|Held|Town|Hal|0|9600|",
                "0Down|6|Gone|Town|Dora|0|9600|",
                "2|24|Test_Region|Somewhere|Region_Coord|49-2-2|9600|CM",
                "1|101|240/1235|Town|Other|49-4-5|2400|",
            }));
  EXPECT_EQ(update.password, "");
  EXPECT_EQ(update.droppedLines, 0u);
  // A Boss line heads a segment only as its first line.
  EXPECT_EQ(update.leftOutLines,
            (std::vector<std::string>{
                "Zone,2,Test_Zone,Somewhere,Zone_Coord,49-1-1,9600,CM",
                "Hub,7,Not_A_Point,Town,Hugo,0,9600,", "Boss,2:240/1234",
                "some stray text"}));
  EXPECT_EQ(update.leftOutCount, 4u);
}

TEST(UpdateFileTest, ReadsASegmentInThe4DForm) {
  const UpdateFile update = ParseUpdateLines({
      ";S Points of 2:240/1234",
      "BOSS,2:240/1234",
      ",1,Point_One,Town,Paul_Point,-Unpublished-,300,MO",
  });
  // The comment in front is not a recognised line, so "BOSS" still counts as the first and is
  // kept. Its address lands in systemName, with number empty.
  EXPECT_EQ(DescribeAll(update),
            (std::vector<std::string>{
                "3||2:240/1234|||||",
                "0|1|Point_One|Town|Paul_Point|-Unpublished-|300|MO",
            }));
  EXPECT_EQ(update.leftOutCount, 0u);
}

TEST(UpdateFileTest, KeepsTheTextOfTheFirstLeftOutLines) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 25; ++i) lines.push_back("stray " + std::to_string(i));
  const UpdateFile update = ParseUpdateLines(lines);
  ASSERT_EQ(update.leftOutLines.size(), kMaxReportedLeftOutLines);
  EXPECT_EQ(update.leftOutLines.back(), "stray 20");
  EXPECT_EQ(update.leftOutCount, 25u);
}

TEST(UpdateFileTest, ControlCharactersBecomeQuestionMarks) {
  // The NULs are appended as single characters because a std::string made from a plain literal
  // ends at the first NUL. The tab stays; escape, NUL and 0x01 become "?".
  std::string host = "Host,100,240/1,T\tT,S\x1b[2J,1";
  host += '\0';
  host += "2,300,\x01XA";
  std::string stray = "stray";
  stray += '\0';
  stray += "text";
  const UpdateFile update = ParseUpdateLines({host, stray});
  ASSERT_EQ(update.lines.size(), 1u);
  EXPECT_EQ(Describe(update.lines[0]), "1|100|240/1|T\tT|S?[2J|1?2|300|?XA");
  EXPECT_EQ(update.leftOutLines, std::vector<std::string>{"stray?text"});
}

TEST(UpdateFileTest, SplitsFieldsByCommas) {
  struct Case {
    const char* line;
    const char* expected;
  };
  // Missing fields come out empty, blanks inside the line's fields stay, and the flags take
  // everything behind the seventh comma: "F,G,H" in the fourth case.
  const Case cases[] = {
      {",1,Sys", "0|1|Sys|||||"},
      {",1", "0|1||||||"},
      {",", "0|||||||"},
      {",2,A,B,C,D,E,F,G,H", "0|2|A|B|C|D|E|F,G,H"},
      {",3,,,,,,", "0|3||||||"},
      {"Host, 100,240/1,T,S,P,9600,", "1| 100|240/1|T|S|P|9600|"},
      {"Host,100,240/1,T,S,-Unpublished-,300",
       "1|100|240/1|T|S|-Unpublished-|300|"},
      {",4,My Box , Town ,Sy sop,1-2,9600,cm,xa",
       "0|4|My Box | Town |Sy sop|1-2|9600|cm,xa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const UpdateFile update = ParseUpdateLines({c.line});
    ASSERT_EQ(update.lines.size(), 1u);
    EXPECT_EQ(Describe(update.lines[0]), c.expected);
  }
}

TEST(UpdateFileTest, FieldsKeepTheirWidth) {
  // 100 characters exceed even the widest field, the flags with 80, so all seven fields must be
  // cut.
  const std::string wide(100, 'x');
  const UpdateFile update =
      ParseUpdateLines({"," + wide + "," + wide + "," + wide + "," + wide +
                        "," + wide + "," + wide + "," + wide});
  ASSERT_EQ(update.lines.size(), 1u);
  const SegmentLine& line = update.lines[0];
  EXPECT_EQ(line.number, std::string(20, 'x'));
  EXPECT_EQ(line.systemName, std::string(60, 'x'));
  EXPECT_EQ(line.location, std::string(60, 'x'));
  EXPECT_EQ(line.sysopName, std::string(60, 'x'));
  EXPECT_EQ(line.phone, std::string(30, 'x'));
  EXPECT_EQ(line.speed, std::string(6, 'x'));
  EXPECT_EQ(line.flags, std::string(80, 'x'));
  EXPECT_EQ(line.errors, 0);
}

TEST(UpdateFileTest, ReadsThePassword) {
  struct Case {
    std::vector<std::string> lines;
    const char* expected;
  };
  // The password is what follows the first "PASSWORD" of the upper-cased comment, without leading
  // blanks and cut to eight characters: "; my password is SESAME" gives "IS SESAM". A colon is no
  // blank and stays. A later password comment replaces an earlier one, even with nothing behind
  // the word.
  const Case cases[] = {
      {{"; PASSWORD SECRET"}, "SECRET"},
      {{";password:secret"}, ":SECRET"},
      {{";passwordsecret"}, "SECRET"},
      {{"; Password     Secret"}, "SECRET"},
      {{"; PASSWORD TOOLONGPASSWORD"}, "TOOLONGP"},
      {{"; PASSWORD ab  "}, "AB  "},
      {{"; PASSWORD FIRST", "; password second"}, "SECOND"},
      {{"; PASSWORD FIRST", "; PASSWORD"}, ""},
      {{"  ; PASSWORD INDENTED"}, "INDENTED"},
      {{"; my password is SESAME"}, "IS SESAM"},
      {{";pAsSwOrD mixed"}, "MIXED"},
      {{"; passwor d", "; PPASSWORD"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    EXPECT_EQ(ParseUpdateLines(c.lines).password, c.expected);
  }
}

TEST(UpdateFileTest, APasswordCommentIsNotALine) {
  // The comment that carries the password is never a segment line, even
  // when it looks like one after its ";".
  const UpdateFile update =
      ParseUpdateLines({";Host,PASSWORD X", ",1,Point,Town,Sysop,0,300,"});
  EXPECT_EQ(update.password, "X");
  EXPECT_EQ(update.lines.size(), 1u);
}

TEST(UpdateFileTest, KeepsAtMost500Lines) {
  std::vector<std::string> lines = {"Host,100,240/1234,T,S,0,9600,"};
  // With the Host line this makes 504 recognised lines. Host takes one of the 500 places, so point
  // 499 is the last kept and points 500 to 503 are the four dropped.
  for (int i = 1; i <= 503; ++i) {
    lines.push_back("," + std::to_string(i) + ",P,T,S,0,9600,");
  }
  const UpdateFile update = ParseUpdateLines(lines);
  ASSERT_EQ(update.lines.size(), kMaxSegmentLines);
  EXPECT_EQ(update.lines.back().number, "499");
  EXPECT_EQ(update.droppedLines, 4u);
}

TEST(UpdateFileTest, ReadsAFile) {
  ScopedTempDir temp;
  temp.WriteFile("BOSS.PNT",
                 CrLf({"; PASSWORD Sesame", "Host,100,240/1234,T,S,0,9600,",
                       ",1,P,T,S,0,9600,"}));
  UpdateFile update;
  ASSERT_EQ(ReadUpdateFile(RealFiles(), temp.Path("BOSS.PNT"), &update), 0);
  // A carriage return still on the line would have become "?" and shown up behind the password.
  EXPECT_EQ(update.password, "SESAME");
  EXPECT_EQ(update.lines.size(), 2u);

  temp.WriteFile("EMPTY.PNT", "");
  // An empty file is no error, and nothing of the previous read may remain in the reused record.
  ASSERT_EQ(ReadUpdateFile(RealFiles(), temp.Path("EMPTY.PNT"), &update), 0);
  EXPECT_TRUE(update.lines.empty());
  EXPECT_EQ(update.password, "");
}

TEST(UpdateFileTest, CutsLongLinesAt255) {
  ScopedTempDir temp;
  temp.WriteFile("LONG.PNT",
                 CrLf({",1,P,T,S,0,9600," + std::string(300, 'f')}));
  UpdateFile update;
  ASSERT_EQ(ReadUpdateFile(RealFiles(), temp.Path("LONG.PNT"), &update), 0);
  ASSERT_EQ(update.lines.size(), 1u);
  // 255 characters of the line, 16 of them in front of the flags, and the
  // flags field keeps 80 of the rest.
  EXPECT_EQ(update.lines[0].flags, std::string(80, 'f'));
}

TEST(UpdateFileTest, ADirectoryCannotBeRead) {
  ScopedTempDir temp;
  // Writing a file below BOSS.PNT makes BOSS.PNT itself a directory.
  temp.WriteFile("BOSS.PNT/inner", "x");
  UpdateFile update;
  // Set beforehand to show that a failed read clears the record too.
  update.password = "STALE";
  EXPECT_NE(ReadUpdateFile(RealFiles(), temp.Path("BOSS.PNT"), &update), 0);
  EXPECT_EQ(update.password, "");
  EXPECT_TRUE(update.lines.empty());

  EXPECT_EQ(ReadUpdateFile(RealFiles(), temp.Path("MISSING.PNT"), &update),
            ENOENT);
}

}  // namespace
}  // namespace tess
