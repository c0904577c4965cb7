/*
 * Exercises day file naming, listing and header dates on real files in temporary directories. The
 * listing cases compare names and day numbers in order, so both the filter and the sorting are
 * covered. The header cases separate a file that holds no date, which gives 0 and nullopt, from
 * one that cannot be read, which gives an error and nullopt. A faulty file system stands in for a
 * read that fails after a successful open.
 */
#include "listfile/day_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/path.h"
#include "testing/faulty_file_system.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

// Day 7 is padded to "007" while 366 already fills the three digits; the directory part of a
// prefix passes through unchanged.
TEST(DayFilesTest, NamesOfTheDay) {
  EXPECT_EQ(DayText(7), "007");
  EXPECT_EQ(DayText(366), "366");
  EXPECT_EQ(DayFileName("/fido/plist/PNTLST3D", "156"),
            "/fido/plist/PNTLST3D.156");
}

TEST(DayFilesTest, ListsTheDayFilesOfABaseName) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string base;
    DayZero dayZero;
    // name and day number, in byte order of the names
    std::vector<std::pair<std::string, int>> expected;
  };
  // Byte order is not day order: "045", "12", "7" are sorted by their first characters, giving
  // days 45, 12, 7. Upper case sorts before lower case, so "NODELIST.123" precedes "nodelist.045".
  // In the last case the base name itself holds a dot, so "067" is found only by cutting behind
  // the whole base name, not behind the first dot.
  const std::vector<Case> cases = {
      {"none", {}, "NODELIST", DayZero::kLeftOut, {}},
      {"one to three digits",
       {"NODELIST.045", "NODELIST.7", "NODELIST.12"},
       "NODELIST",
       DayZero::kLeftOut,
       {{"NODELIST.045", 45}, {"NODELIST.12", 12}, {"NODELIST.7", 7}}},
      {"letter case of the base name",
       {"NODELIST.123", "nodelist.045"},
       "NODELIST",
       DayZero::kLeftOut,
       {{"NODELIST.123", 123}, {"nodelist.045", 45}}},
      {"work file, archives, longer and empty extensions",
       {"PNTLST3D.$$$", "PNTLST3D.Z49", "PNTLST3D.ZIP", "PNTLST3D.1550",
        "PNTLST3D.14x", "PNTLST3D.", "PNTLST3D.362.bak", "PNTLST3D",
        "PNTLST3D.061"},
       "PNTLST3D",
       DayZero::kLeftOut,
       {{"PNTLST3D.061", 61}}},
      {"other names",
       {"PNTLST3DX.150", "PNTLST3.150", "PNTLST4D.150", "OTHER.999"},
       "PNTLST3D",
       DayZero::kListed,
       {}},
      {"day 0 left out",
       {"NODELIST.000", "NODELIST.001"},
       "NODELIST",
       DayZero::kLeftOut,
       {{"NODELIST.001", 1}}},
      {"day 0 listed",
       {"PNTLST3D.000", "PNTLST3D.001"},
       "PNTLST3D",
       DayZero::kListed,
       {{"PNTLST3D.000", 0}, {"PNTLST3D.001", 1}}},
      {"a base name with a dot",
       {"z2.daily.067", "z2.daily.zip", "z2.067"},
       "z2.daily",
       DayZero::kLeftOut,
       {{"z2.daily.067", 67}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, since files left from an earlier one with the same base name
    // would be listed too.
    ScopedTempDir temp;
    // The content does not matter: listing goes by names alone.
    for (const std::string& file : c.files) temp.WriteFile(file, "x");
    std::vector<std::pair<std::string, int>> listed;
    for (const DayFile& file :
         ListDayFiles(RealFiles(), temp.Path(c.base), c.dayZero)) {
      listed.emplace_back(BaseName(file.path), file.dayNumber);
      // The path must carry the name as it is on disk: "nodelist.045" found through the prefix
      // "NODELIST" keeps its lower case, so it can be opened where case counts.
      EXPECT_EQ(file.path, temp.Path(BaseName(file.path)));
    }
    EXPECT_EQ(listed, c.expected);
  }
}

// Whatever kind of entry: the callers decide what a directory of a day
// file's name means to them.
TEST(DayFilesTest, ListsADirectoryOfADayFilesName) {
  ScopedTempDir temp;
  ASSERT_EQ(MakeDirectory(temp.Path("PNTLST3D.149")), 0);
  const std::vector<DayFile> listed =
      ListDayFiles(RealFiles(), temp.Path("PNTLST3D"), DayZero::kLeftOut);
  // Must stop the test on failure, because the next line indexes the first element.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].dayNumber, 149);
}

TEST(DayFilesTest, ReadsTheDateOfAHeaderLine) {
  const std::string list =
      ";A Net Pointlist for Friday, May 29, 1998 -- Day number 149 : 0\r\n"
      ",1,Point,Town,Op,-Unpublished-\r\n";
  const std::string diff =
      ";A Net Pointlist for Friday, May 22, 1998 -- Day number 142 : 0\r\n"
      "D1\r\nA1\r\n"
      ";A Net Pointlist for Friday, May 29, 1998 -- Day number 149 : 0\r\n";
  struct Case {
    const char* name;
    std::string text;
    int line;
    std::optional<CalendarDate> expected;
  };
  const Case cases[] = {
      {"a list", list, kHeaderLineOfAList, CalendarDate{1998, 5, 29}},
      {"a pointdiff", diff, kHeaderLineOfADiff, CalendarDate{1998, 5, 29}},
      {"a pointdiff's first line", diff, kHeaderLineOfAList,
       CalendarDate{1998, 5, 22}},
      {"a line without a date", list, 2, std::nullopt},
      {"a file too short", list, kHeaderLineOfADiff, std::nullopt},
      {"no line end", ";A for Friday, May 29, 1998", 1,
       CalendarDate{1998, 5, 29}},
      {"empty", "", kHeaderLineOfAList, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir temp;
    temp.WriteFile("PNTLST3D.149", c.text);
    // Starts from a date that no header can yield, as years below 1000 are refused, so an expected
    // nullopt proves that the function reset it.
    std::optional<CalendarDate> date = CalendarDate{1, 1, 1};
    EXPECT_EQ(
        ReadHeaderDate(RealFiles(), temp.Path("PNTLST3D.149"), c.line, &date),
        0);
    EXPECT_EQ(date, c.expected);
  }
}

TEST(DayFilesTest, AHeaderThatCannotBeReadGivesItsError) {
  ScopedTempDir temp;
  temp.WriteFile("PNTLST3D.149", ";A for Friday, May 29, 1998\r\n");
  // A directory under a day file's name gives EISDIR when read as text, whereas day 135 below was
  // never created and gives ENOENT.
  ASSERT_EQ(MakeDirectory(temp.Path("PNTLST3D.142")), 0);
  std::optional<CalendarDate> date = CalendarDate{1, 1, 1};
  EXPECT_EQ(ReadHeaderDate(RealFiles(), temp.Path("PNTLST3D.142"),
                           kHeaderLineOfAList, &date),
            EISDIR);
  EXPECT_EQ(date, std::nullopt);
  EXPECT_EQ(ReadHeaderDate(RealFiles(), temp.Path("PNTLST3D.135"),
                           kHeaderLineOfAList, &date),
            ENOENT);

  FaultyFileSystem faulty(RealFiles());
  faulty.FailAt(2, EIO);  // the read after the open
  // Set again because the calls above left nullopt here, which would make the last check pass
  // without any reset.
  date = CalendarDate{1, 1, 1};
  EXPECT_EQ(ReadHeaderDate(faulty, temp.Path("PNTLST3D.149"),
                           kHeaderLineOfAList, &date),
            EIO);
  EXPECT_EQ(date, std::nullopt);
}

}  // namespace
}  // namespace tess
