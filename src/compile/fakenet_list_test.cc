/*
 * Checks the entry line column by column and then a whole list in both languages. The first test
 * feeds FakenetEntryLine alone from a table. The second puts heading, one entry and closing line
 * together, writes them through a TextFileWriter and compares the bytes read back, so it covers
 * the order of the lines and their CR LF ends as well.
 */
#include "compile/fakenet_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_file.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

TEST(FakenetListTest, EntryLineColumns) {
  struct Case {
    const char* fakenet;
    const char* zone;
    const char* netNode;
    const char* sysop;
    const char* line;
  };
  const Case cases[] = {
      {"24853", "2", "249/100", "First_Last",
       ";S      24853      2:249/100         First Last"},
      // Underscores become blanks, every one of them.
      {"1", "2", "240/1", "A_B_C",
       ";S          1      2:240/1           A B C"},
      // A fakenet text beyond 11 characters keeps its last 11.
      {"123456789012", "2", "240/1", "X",
       ";S23456789012      2:240/1           X"},
      // The aka column is cut to 18 characters.
      {"7", "21", "12345/1234567890", "Y",
       ";S          7      21:12345/123456789Y"},
      // A short Host line gives an empty sysop column.
      {"7", "2", "", "", ";S          7      2:                "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(FakenetEntryLine(c.fakenet, c.zone, c.netNode, c.sysop), c.line);
  }
  // Column 38 is where the sysop name starts.
  EXPECT_EQ(FakenetEntryLine("24853", "2", "249/100", "First_Last").find("F"),
            37u);
}

TEST(FakenetListTest, WholeListInBothLanguages) {
  ScopedTempDir dir;
  // Spelled out here instead of taken from the code under test, so a changed lead or dash count
  // shows up as a mismatch: 6 + 59 = 65.
  const std::string rule = ";S    " + std::string(59, '-');
  ASSERT_EQ(rule.size(), 65u);
  // Comes from the tested function itself; the test above holds its columns to fixed texts.
  const std::string entry =
      FakenetEntryLine("24853", "2", "249/100", "First_Last");
  struct Case {
    Language language;
    std::string expected;
  };
  const Case cases[] = {
      {Language::kEnglish,
       ";S\r\n"
       ";S   - List of fakenet no. :\r\n"
       ";S\r\n"
       ";S     fakenet     aka               sysop\r\n" +
           rule + "\r\n" + entry + "\r\n;S\r\n"},
      {Language::kGerman,
       ";S\r\n"
       ";S   - Liste der Fakenet-Nummern :\r\n"
       ";S\r\n"
       ";S     Fakenet     Netzadresse       SysOp\r\n" +
           rule + "\r\n" + entry + "\r\n;S\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    // A fresh vector for each language, because StartFakenetList appends and does not clear.
    std::vector<std::string> lines;
    StartFakenetList(&lines, c.language);
    lines.push_back(entry);
    EndFakenetList(&lines);
    // Both languages use the same file name; kReplace lets the second pass write over the first
    // one's file.
    TextFileWriter file(RealFiles());
    ASSERT_TRUE(
        file.Open(dir.Path("fakenet.lst"), TextFileWriter::Mode::kReplace));
    for (const std::string& line : lines) file.WriteLine(line);
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(dir.ReadFile("fakenet.lst"), c.expected);
  }
}

}  // namespace
}  // namespace tess
