/*
 * Tests the pointdiff code at three depths. Small lists with hand-written commands fix what
 * MatchLists and EmitPointdiff produce. Generated lists check that the blocks keep their promises
 * and that ApplyPointdiff, playing the receiver, rebuilds the new list from the older one. Lists
 * in a temporary directory check the choice of the previous day, the files written and the log,
 * with BuildPointdiffs running the steps in the order they need: read both lists, prepare, then
 * build.
 */
#include "compile/pointdiff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "compile/compile_test_support.h"
#include "compile/list_writer.h"
#include "listfile/day_files.h"
#include "listfile/list_header.h"
#include "platform/file_system.h"
#include "testing/crlf_text.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "util/calendar_text.h"
#include "util/text.h"

namespace tess {
namespace {

// Reads the lists and builds the 3D and 4D pointdiffs (each when its name
// is configured) against the lists of `previousDay`, as a compile does
// after publishing.  False when there is no previous day.
bool BuildPointdiffs(const Context& context, const PublicationDay& day,
                     std::optional<int> previousDay) {
  const Settings& settings = context.settings;
  FileSystem& files = context.env.files();
  if (!previousDay) return false;
  const std::pair<const std::string*, RefusalRules> forms[] = {
      {&settings.diff3DName, RefusalRules::k3D},
      {&settings.diff4DName, RefusalRules::k4D}};
  for (const auto& [diffName, rules] : forms) {
    if (diffName->empty()) continue;
    const std::string& base =
        rules == RefusalRules::k3D ? settings.list3DName : settings.list4DName;
    // The previous day comes from the 3D lists and serves the 4D list as well. ResolveCase lets a
    // file such as pntlst3d.149 be found under the configured PNTLST3D.
    const ListText previous = ReadListText(
        files,
        files.ResolveCase(ListFileName(settings, base, DayText(*previousDay))));
    const ListText current =
        ReadListText(files, ListFileName(settings, base, day.dayText));
    // A pointdiff that fails does not change the helper's result; the tests look for it in the
    // files and the log. The cast is needed because BuildPointdiff is [[nodiscard]].
    static_cast<void>(
        BuildPointdiff(context, *diffName, day, rules,
                       PreparePointdiff(rules, previous, current)));
  }
  return true;
}

using Lines = std::vector<std::string>;

// The publication day of day number `dayNumber` of `year`.
PublicationDay DayOf(int year, int dayNumber) {
  int month = 1;
  // Takes off whole months until the rest is a day of the month: 156 in 1998 loses 31, 28, 31, 30
  // and 31, which leaves 5, so 5 June.
  while (dayNumber > DaysInMonth(year, month)) {
    dayNumber -= DaysInMonth(year, month);
    ++month;
  }
  LocalTime time;
  time.year = year;
  time.month = month;
  time.day = dayNumber;
  return ComputePublicationDay(time, kNoPublishDay);
}

// The header of list "H3" or "H4" of day `dayNumber` of 1998.
std::string H(const std::string& form, int dayNumber) {
  const PublicationDay day = DayOf(1998, dayNumber);
  return HeaderLine("H" + form, day.Date(), day.dayText, Language::kEnglish, 0);
}

// The lines as the pointdiff takes them: views of the list's lines.
std::vector<std::string_view> Views(const Lines& lines) {
  return std::vector<std::string_view>(lines.begin(), lines.end());
}

Lines Diff(const Lines& oldList, const Lines& newList, RefusalRules rules) {
  const auto oldLines = Views(oldList);
  const auto newLines = Views(newList);
  return EmitPointdiff(oldLines, newLines,
                       MatchLists(oldLines, newLines, rules));
}

// Applies a pointdiff the way a receiver does: its first line must be the
// older list's first line, then C copies, D skips and A inserts.  Returns
// nullopt (with a test failure) for a pointdiff that does not fit the list.
std::optional<Lines> ApplyPointdiff(const Lines& oldList, const Lines& diff) {
  if (diff.empty() || oldList.empty() || diff[0] != oldList[0]) {
    ADD_FAILURE() << "pointdiff does not start with the older header";
    return std::nullopt;
  }
  Lines result;
  // Counts the lines of the older list used up, the header included: the opening D1 moves it from
  // 0 to 1, and the A1 puts the new header first in the result.
  size_t old = 0;
  for (size_t i = 1; i < diff.size(); ++i) {
    const std::string& command = diff[i];
    // A first digit of 0 rules out a zero count as well as leading zeros. The digits are checked
    // before std::stoul, which throws when it finds no number.
    if (command.size() < 2 || command[1] == '0' ||
        command.find_first_not_of("0123456789", 1) != std::string::npos) {
      ADD_FAILURE() << "bad command at pointdiff line " << i + 1 << ": "
                    << command;
      return std::nullopt;
    }
    const size_t count = std::stoul(command.substr(1));
    switch (command[0]) {
      case 'C':
        if (old + count > oldList.size()) {
          ADD_FAILURE() << "copy beyond the older list at line " << i + 1;
          return std::nullopt;
        }
        result.insert(result.end(), oldList.begin() + old,
                      oldList.begin() + old + count);
        old += count;
        break;
      case 'D':
        if (old + count > oldList.size()) {
          ADD_FAILURE() << "delete beyond the older list at line " << i + 1;
          return std::nullopt;
        }
        old += count;
        break;
      case 'A':
        // The last added line sits at i + count and must still be inside the pointdiff: with six
        // lines and the command at index 4, A1 fits and A2 does not.
        if (i + count >= diff.size()) {
          ADD_FAILURE() << "added lines missing at line " << i + 1;
          return std::nullopt;
        }
        result.insert(result.end(), diff.begin() + i + 1,
                      diff.begin() + i + 1 + count);
        // Steps over the added lines, so that one that looks like a command, say "C5", is not run
        // as one; the loop's ++i then reaches the next command.
        i += count;
        break;
      default:
        ADD_FAILURE() << "unknown command at line " << i + 1 << ": " << command;
        return std::nullopt;
    }
  }
  // A missing D at the end fails here even when the rebuilt list is right.
  if (old != oldList.size()) {
    ADD_FAILURE() << "older list not used up: " << old << " of "
                  << oldList.size();
    return std::nullopt;
  }
  return result;
}

// The blocks' own promises: in order, not overlapping, equal lines only.
void ExpectValidBlocks(const Lines& oldList, const Lines& newList,
                       const std::vector<DiffBlock>& blocks) {
  // Starting from 1 keeps the blocks off the headers. The comparisons are strict because the ends
  // are inclusive: a block may start on the line after the previous block, not on its last line.
  uint32_t newEnd = 1;
  uint32_t oldEnd = 1;
  for (size_t b = 0; b < blocks.size(); ++b) {
    const DiffBlock& block = blocks[b];
    ASSERT_GT(block.newStart, newEnd) << "block " << b;
    ASSERT_GT(block.oldStart, oldEnd) << "block " << b;
    ASSERT_EQ(block.newEnd - block.newStart, block.oldEnd - block.oldStart)
        << "block " << b;
    ASSERT_LE(block.newEnd, newList.size()) << "block " << b;
    ASSERT_LE(block.oldEnd, oldList.size()) << "block " << b;
    for (uint32_t i = 0; i <= block.newEnd - block.newStart; ++i) {
      ASSERT_EQ(newList[block.newStart + i - 1],
                oldList[block.oldStart + i - 1])
          << "block " << b;
    }
    newEnd = block.newEnd;
    oldEnd = block.oldEnd;
  }
}

TEST(PointdiffTest, WorkedExampleComesOutLineForLine) {
  const Lines oldList = {";A Pointlist for day 149 : 1111",
                         ";",
                         "Host,24853,249/100,Town,First_Last,-Unpublished-,"
                         "9600,XA",
                         ",1,Point_One,Town,Sysop_One,-Unpublished-,9600,",
                         ",2,Point_Two,Town,Sysop_Two,-Unpublished-,9600,",
                         ";S Pointlist compiled with Tessaline V1.27."};
  Lines newList = oldList;
  newList[0] = ";A Pointlist for day 156 : 2222";
  newList[4] = ",3,Point_Three,Town,Sysop_Three,-Unpublished-,9600,";

  EXPECT_EQ(
      Diff(oldList, newList, RefusalRules::k3D),
      (Lines{";A Pointlist for day 149 : 1111", "D1", "A1",
             ";A Pointlist for day 156 : 2222", "C3", "D1", "A1",
             ",3,Point_Three,Town,Sysop_Three,-Unpublished-,9600,", "C1"}));
}

// Commands behind the four opening lines, for small lists whose header is
// "H1" (older) and "H2" (new).
struct CommandCase {
  const char* name;
  Lines oldBody;
  Lines newBody;
  RefusalRules rules;
  // What follows the four opening lines, the texts of added lines included.
  Lines commands;
};

TEST(PointdiffTest, CommandsForTypicalChanges) {
  const Lines body = {";",         "Host,1,2/3,a,b,c,d,e", ",1,p", ",2,q", ";",
                      ";S closing"};
  // The three helpers take the list by value, so `body` is the same for each case. Their indexes
  // count from 0 within the body: index 4 is the second ";", and inserting at 6 appends.
  const auto without = [](Lines lines, size_t index) {
    lines.erase(lines.begin() + index);
    return lines;
  };
  const auto with = [](Lines lines, size_t index, std::string line) {
    lines.insert(lines.begin() + index, std::move(line));
    return lines;
  };
  const auto changed = [](Lines lines, size_t index, std::string line) {
    lines[index] = std::move(line);
    return lines;
  };
  const std::vector<CommandCase> cases = {
      {"identical bodies", body, body, RefusalRules::k3D, {"C6"}},
      {"identical bodies 4D", body, body, RefusalRules::k4D, {"C6"}},
      {"line inserted after the header",
       body,
       with(body, 0, "new"),
       RefusalRules::k3D,
       {"A1", "new", "C6"}},
      {"first line after the header removed",
       body,
       without(body, 0),
       RefusalRules::k3D,
       {"D1", "C5"}},
      {"change just before the closing line",
       body,
       changed(body, 4, ",9,z"),
       RefusalRules::k3D,
       {"C4", "D1", "A1", ",9,z", "C1"}},
      {"last line removed",
       body,
       without(body, 5),
       RefusalRules::k3D,
       {"C5", "D1"}},
      {"line appended",
       body,
       with(body, 6, "tail"),
       RefusalRules::k3D,
       {"C6", "A1", "tail"}},
      {"empty bodies", {}, {}, RefusalRules::k3D, {}},
      {"everything new",
       {"a", "b"},
       {"c"},
       RefusalRules::k3D,
       {"D2", "A1", "c"}},
      // Swapped lines: the scan pairs the later one, the earlier becomes
      // deleted and added.
      {"two lines swapped",
       {"a", "b", "c"},
       {"b", "a", "c"},
       RefusalRules::k3D,
       {"D1", "C1", "A1", "a", "C1"}},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    Lines oldList = {"H1"};
    oldList.insert(oldList.end(), c.oldBody.begin(), c.oldBody.end());
    Lines newList = {"H2"};
    newList.insert(newList.end(), c.newBody.begin(), c.newBody.end());
    Lines expected = {"H1", "D1", "A1", "H2"};
    expected.insert(expected.end(), c.commands.begin(), c.commands.end());
    EXPECT_EQ(Diff(oldList, newList, c.rules), expected);
  }
}

TEST(PointdiffTest, ScanWindowIsEightyLines) {
  for (const size_t skipped : {79u, 80u}) {
    SCOPED_TRACE(skipped);
    Lines oldList = {"H1"};
    for (size_t i = 0; i < skipped; ++i) {
      oldList.push_back("gone " + std::to_string(i));
    }
    oldList.push_back("target");
    oldList.push_back("end");
    const Lines newList = {"H2", "target", "end"};
    const Lines diff = Diff(oldList, newList, RefusalRules::k3D);
    const Lines commands(diff.begin() + 4, diff.end());
    if (skipped == 79) {
      // "target" is the 80th line scanned: paired.
      EXPECT_EQ(commands, (Lines{"D79", "C2"}));
    } else {
      // The 81st line scanned is out of reach: both new lines are added,
      // and everything old is removed.
      EXPECT_EQ(commands, (Lines{"D82", "A2", "target", "end"}));
    }
  }
}

TEST(PointdiffTest, BareCommentPairingRulesDifferBetween3DAnd4D) {
  const std::vector<CommandCase> cases = {
      // ";" only as the first line scanned in 3D, among three in 4D.
      {"; second scanned 3D",
       {"x", ";"},
       {";"},
       RefusalRules::k3D,
       {"D2", "A1", ";"}},
      {"; second scanned 4D",
       {"x", ";"},
       {";"},
       RefusalRules::k4D,
       {"D1", "C1"}},
      {"; third scanned 4D",
       {"x", "y", ";"},
       {";"},
       RefusalRules::k4D,
       {"D2", "C1"}},
      {"; fourth scanned 4D",
       {"x", "y", "z", ";"},
       {";"},
       RefusalRules::k4D,
       {"D4", "A1", ";"}},
      {"; first scanned 3D",
       {";", "x"},
       {";"},
       RefusalRules::k3D,
       {"C1", "D1"}},
      // ";S" at or behind the new line's number: 3D allows it as the first
      // line scanned, 4D never.
      {";S same place 3D", {";S"}, {";S"}, RefusalRules::k3D, {"C1"}},
      {";S same place 4D",
       {";S"},
       {";S"},
       RefusalRules::k4D,
       {"D1", "A1", ";S"}},
      {";S further down 3D",
       {"x", ";S"},
       {";S"},
       RefusalRules::k3D,
       {"D2", "A1", ";S"}},
      // An older ";S" in front of the new line's number is paired by both.
      {";S moved up 3D",
       {"x", ";S"},
       {"a", "b", ";S"},
       RefusalRules::k3D,
       {"D1", "A2", "a", "b", "C1"}},
      {";S moved up 4D",
       {"x", ";S"},
       {"a", "b", ";S"},
       RefusalRules::k4D,
       {"D1", "A2", "a", "b", "C1"}},
      // The backward extension of a later block pairs a refused ";".
      {"; taken in backwards 3D",
       {"x", ";", "y"},
       {";", "y"},
       RefusalRules::k3D,
       {"D1", "C2"}},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    Lines oldList = {"H1"};
    oldList.insert(oldList.end(), c.oldBody.begin(), c.oldBody.end());
    Lines newList = {"H2"};
    newList.insert(newList.end(), c.newBody.begin(), c.newBody.end());
    const Lines diff = Diff(oldList, newList, c.rules);
    EXPECT_EQ(Lines(diff.begin() + 4, diff.end()), c.commands);
  }
}

// Random lists in the shape of a pointlist, with many bare comments.
class ListGenerator {
 public:
  // The same seed gives the same lists with one standard library; uniform_int_distribution may
  // draw differently in another, so the tests expect no particular generated lines.
  explicit ListGenerator(uint32_t seed) : random_(seed) {}

  std::string Line() {
    // On average four lines in ten are bare comments, one is a Host line out of 50 and five are
    // points out of 400. Such repeats make the scan meet equal lines that are not each other's
    // counterpart.
    switch (Below(10)) {
      case 0:
      case 1:
        return ";";
      case 2:
      case 3:
        return ";S";
      case 4:
        return "Host," + std::to_string(Below(50)) + ",2/3";
      default:
        return "," + std::to_string(Below(400)) + ",Point";
    }
  }

  Lines List(size_t length, const std::string& header) {
    Lines lines = {header};
    for (size_t i = 0; i < length; ++i) lines.push_back(Line());
    return lines;
  }

  // The older list with random edits, about `perThousand` of them per
  // thousand lines: runs deleted, inserted, changed, repeated from
  // elsewhere in the list, or cut out and put back farther down (often out
  // of the scan window).
  Lines Edit(const Lines& old, size_t perThousand) {
    Lines lines = {"new header"};
    Lines cut;
    size_t i = 1;
    while (i < old.size()) {
      // The chance is one in 40 per step; further cuts made meanwhile join the same piece and come
      // back with it.
      if (!cut.empty() && Below(40) == 0) {
        lines.insert(lines.end(), cut.begin(), cut.end());
        cut.clear();
      }
      if (Below(1000) >= perThousand) {
        lines.push_back(old[i++]);
        continue;
      }
      // One to six lines, limited to what is left: with two lines remaining the run is at most 2.
      // It is at least 1, as i < old.size() holds here.
      const size_t run = std::min(1 + Below(6), old.size() - i);
      switch (Below(5)) {
        case 0:
          i += run;
          break;
        case 1:
          for (size_t k = 0; k < run; ++k) lines.push_back(Line());
          break;
        case 2:
          for (size_t k = 0; k < run; ++k, ++i) lines.push_back(Line());
          break;
        case 3: {
          // Picks a start from 1 to old.size() - run, so the copy skips the header and ends within
          // the list. That limit is at least 1, since run is at most old.size() - i and i is at
          // least 1. The position i stays, so these lines are repeated and not moved.
          const size_t from = 1 + Below(old.size() - run);
          lines.insert(lines.end(), old.begin() + from,
                       old.begin() + from + run);
          break;
        }
        default:
          cut.insert(cut.end(), old.begin() + i, old.begin() + i + run);
          i += run;
      }
    }
    // A piece still held back goes to the end, so cut lines are moved and not lost.
    lines.insert(lines.end(), cut.begin(), cut.end());
    return lines;
  }

  size_t Below(size_t limit) {
    // `limit` must be at least 1; for 0 the subtraction would wrap to the largest size_t.
    return std::uniform_int_distribution<size_t>(0, limit - 1)(random_);
  }

 private:
  std::mt19937 random_;
};

// Checks the blocks before the text made from them, so a failure tells a wrong pairing from wrong
// commands. A failed ASSERT in ExpectValidBlocks leaves just that function, so the pointdiff is
// still applied afterwards.
void ExpectPointdiffRebuildsNewList(const Lines& oldList, const Lines& newList,
                                    RefusalRules rules) {
  const std::vector<DiffBlock> blocks =
      MatchLists(Views(oldList), Views(newList), rules);
  ExpectValidBlocks(oldList, newList, blocks);
  const std::optional<Lines> rebuilt = ApplyPointdiff(
      oldList, EmitPointdiff(Views(oldList), Views(newList), blocks));
  ASSERT_TRUE(rebuilt.has_value());
  EXPECT_TRUE(*rebuilt == newList) << "the pointdiff does not give the new "
                                      "list";
}

// Body lengths are drawn from 0 to 299 and edit rates from 0 to 199 per thousand, which allows for
// lists of a header alone as well as heavily edited ones.
TEST(PointdiffPropertyTest, RandomEditsAreReproducedExactly) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ListGenerator generator(seed);
    const Lines oldList = generator.List(generator.Below(300), "old header");
    const Lines newList = generator.Edit(oldList, generator.Below(200));
    for (RefusalRules rules : {RefusalRules::k3D, RefusalRules::k4D}) {
      ExpectPointdiffRebuildsNewList(oldList, newList, rules);
    }
  }
}

TEST(PointdiffPropertyTest, MoreThanAThousandChangedRunsStillGiveTheNewList) {
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ListGenerator generator(seed);
    Lines oldList = {"old header"};
    for (int i = 0; i < 6000; ++i) {
      oldList.push_back("line " + std::to_string(i));
    }
    // Every third line changed: some 2000 runs of equal lines.
    Lines newList = oldList;
    newList[0] = "new header";
    for (size_t i = 3; i < newList.size(); i += 3) {
      newList[i] = "changed " + std::to_string(generator.Below(1000000));
    }
    for (RefusalRules rules : {RefusalRules::k3D, RefusalRules::k4D}) {
      // Without this check the test could pass on lists that stay below the block limit.
      EXPECT_EQ(MatchLists(Views(oldList), Views(newList), rules).size(),
                kMaxDiffBlocks);
      ExpectPointdiffRebuildsNewList(oldList, newList, rules);
    }
  }
}

TEST(PointdiffPropertyTest, ListsLongerThan65535LinesStillGiveTheNewList) {
  ListGenerator generator(7);
  Lines oldList = {"old header"};
  for (int i = 0; i < 70000; ++i) {
    oldList.push_back(i % 7 == 0 ? ";" : "line " + std::to_string(i));
  }
  // A few edits, one of them behind line 65535.
  Lines newList = oldList;
  newList[0] = "new header";
  newList.erase(newList.begin() + 100, newList.begin() + 103);
  newList.insert(newList.begin() + 30000, "inserted");
  newList[66000] = "changed";
  newList.push_back("appended");
  for (RefusalRules rules : {RefusalRules::k3D, RefusalRules::k4D}) {
    ExpectPointdiffRebuildsNewList(oldList, newList, rules);
  }
  const Lines diff = Diff(oldList, newList, RefusalRules::k3D);
  // The edits come to sixteen lines: the four opening ones, then C99, D3, C29900, A1 and its line,
  // C35999, D1, A1 and its line, C3998, A1 and its line.
  EXPECT_LT(diff.size(), 30u) << "a few edits give a short pointdiff";
}

// With 20000 lines drawn from two comments and 450 different hosts and points, an equal line in
// the window is often not the counterpart. Such a pairing may lengthen the pointdiff but must not
// change what it rebuilds.
TEST(PointdiffPropertyTest, LongRandomListsAreReproducedExactly) {
  for (uint32_t seed = 100; seed <= 105; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ListGenerator generator(seed);
    const Lines oldList = generator.List(20000, "old header");
    const Lines newList = generator.Edit(oldList, 100);
    for (RefusalRules rules : {RefusalRules::k3D, RefusalRules::k4D}) {
      ExpectPointdiffRebuildsNewList(oldList, newList, rules);
    }
  }
}

// Lists on disk, and a run context around them.
class PointdiffFilesTest : public ::testing::Test, public CompileFixture {
 protected:
  PointdiffFilesTest() : CompileFixture("plist/") {
    settings.diff3DName = "PNTDIF3D";
    settings.diff4DName = "PNTDIF4D";
    // This is 5 June 1998, a week after day 149, which the tests below use for the older lists.
    day_ = DayOf(1998, 156);
  }

  void WriteList(const std::string& name, const Lines& lines) {
    dir.WriteFile("plist/" + name, CrLf(lines));
  }
  std::string ReadList(const std::string& name) {
    return dir.ReadFile("plist/" + name);
  }

  PublicationDay day_;
};

// Header dates decide, not the numbers in the names: for 15 January 1999 the list 008 of 1999 wins
// over 009 and 362 of 1998 although its number is the lowest. A list exactly one year back is
// already too old, and the day's own list does not count as earlier.
TEST_F(PointdiffFilesTest, FindPreviousDayTakesTheLatestEarlierDate) {
  struct File {
    std::string name;
    int year = 0;  // 0: no date in the first line
    int dayNumber = 0;
    Language language = Language::kEnglish;
  };
  struct Case {
    const char* name;
    std::vector<File> files;
    int year;
    int dayNumber;
    std::optional<int> expected;
  };
  const std::vector<Case> cases = {
      {"none", {}, 1998, 156, std::nullopt},
      {"latest earlier",
       {{"PNTLST3D.100", 1998, 100},
        {"PNTLST3D.149", 1998, 149},
        {"PNTLST3D.120", 1998, 120}},
       1998,
       156,
       149},
      {"today and later ignored",
       {{"PNTLST3D.149", 1998, 149},
        {"PNTLST3D.156", 1998, 156},
        {"PNTLST3D.163", 1998, 163}},
       1998,
       156,
       149},
      {"German header",
       {{"PNTLST3D.149", 1998, 149, Language::kGerman}},
       1998,
       156,
       149},
      {"day 0, no date",
       {{"PNTLST3D.000", 1998, 142}, {"PNTLST3D.151"}},
       1998,
       156,
       std::nullopt},
      {"4D lists not searched",
       {{"PNTLST4D.150", 1998, 150}},
       1998,
       156,
       std::nullopt},
      {"first day of the year",
       {{"PNTLST3D.358", 1998, 358}, {"PNTLST3D.365", 1998, 365}},
       1999,
       1,
       365},
      {"last year's list of a higher number",
       {{"PNTLST3D.009", 1998, 9},
        {"PNTLST3D.362", 1998, 362},
        {"PNTLST3D.008", 1999, 8}},
       1999,
       15,
       8},
      {"a year back is too old",
       {{"PNTLST3D.015", 1998, 15}},
       1999,
       15,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so the files of one case are no candidates in the next.
    // Inside the loop it hides the fixture's `dir`, which WriteList uses.
    ScopedTempDir dir;
    settings.listDir = dir.path();
    for (const File& file : c.files) {
      const PublicationDay day = DayOf(file.year, file.dayNumber);
      const std::string header =
          file.year == 0
              ? "H3"
              : HeaderLine("H3", day.Date(), day.dayText, file.language, 0);
      dir.WriteFile(file.name, header + "\r\nx\r\n");
    }
    EXPECT_EQ(FindPreviousDay(context, DayOf(c.year, c.dayNumber)), c.expected);
  }
}

// List 142 is older than 149 and must not be used. The 3D lists share ";" and "a" (C2) and differ
// in the last line (D1, A1); the 4D list just gains a line, so no D follows its C1.
TEST_F(PointdiffFilesTest, BuildsBothPointdiffsAgainstTheNewestOlderLists) {
  WriteList("PNTLST3D.142", {H("3", 142), "stale"});
  WriteList("PNTLST3D.149", {H("3", 149), ";", "a", "b"});
  WriteList("PNTLST3D.156", {H("3", 156), ";", "a", "c"});
  WriteList("PNTLST4D.149", {H("4", 149), "x"});
  WriteList("PNTLST4D.156", {H("4", 156), "x", "y"});

  EXPECT_TRUE(BuildPointdiffs(context, day_, FindPreviousDay(context, day_)));

  EXPECT_EQ(ReadList("PNTDIF3D.156"), H("3", 149) + "\r\nD1\r\nA1\r\n" +
                                          H("3", 156) +
                                          "\r\nC2\r\nD1\r\nA1\r\nc\r\n");
  EXPECT_EQ(
      ReadList("PNTDIF4D.156"),
      H("4", 149) + "\r\nD1\r\nA1\r\n" + H("4", 156) + "\r\nC1\r\nA1\r\ny\r\n");
  EXPECT_EQ(Console(), "Creating 3D-pointdiff.\n\nCreating 4D-pointdiff.\n\n");
  EXPECT_EQ(LogEntries(),
            (Lines{"# Creating 3D-pointdiff.", "# Creating 4D-pointdiff."}));
}

// The name is configured in capitals, so both steps must cope with the small letters:
// FindPreviousDay has to list the file, and the helper has to resolve its path before reading it.
TEST_F(PointdiffFilesTest, OlderListFoundInAnyLetterCase) {
  WriteList("pntlst3d.149", {H("3", 149), "a"});
  WriteList("PNTLST3D.156", {H("3", 156), "a"});
  settings.diff4DName.clear();

  EXPECT_TRUE(BuildPointdiffs(context, day_, FindPreviousDay(context, day_)));
  EXPECT_EQ(ReadList("PNTDIF3D.156"),
            H("3", 149) + "\r\nD1\r\nA1\r\n" + H("3", 156) + "\r\nC1\r\n");
}

// The work file's "$$$" is no day number, so it is no candidate either. Without a previous day the
// helper returns before BuildPointdiff can log its "Creating" line.
TEST_F(PointdiffFilesTest, NoOlderListMeansNoPointdiffAndNoLogLine) {
  WriteList("PNTLST3D.156", {H("3", 156)});
  WriteList("PNTLST4D.149", {H("4", 149)});  // 4D lists are not searched
  WriteList("PNTLST4D.156", {H("4", 156)});
  WriteList("PNTLST3D.$$$", {"work"});

  EXPECT_FALSE(BuildPointdiffs(context, day_, FindPreviousDay(context, day_)));
  EXPECT_EQ(Console(), "");
  EXPECT_EQ(ReadList("PNTDIF3D.156"), "");
  EXPECT_EQ(ReadList("PNTDIF4D.156"), "");
}

// Day 149 comes from the 3D list, but there is no 4D list of that day. The message for the 4D
// pointdiff still appears, as BuildPointdiff logs it before it looks at the older list. The 3D
// lists hold nothing but headers, so their pointdiff ends after the four opening lines.
TEST_F(PointdiffFilesTest, MissingOlder4DListSkipsOnlyThe4DPointdiff) {
  WriteList("PNTLST3D.149", {H("3", 149)});
  WriteList("PNTLST3D.156", {H("3", 156)});
  WriteList("PNTLST4D.156", {H("4", 156)});

  EXPECT_TRUE(BuildPointdiffs(context, day_, FindPreviousDay(context, day_)));
  EXPECT_EQ(ReadList("PNTDIF3D.156"),
            H("3", 149) + "\r\nD1\r\nA1\r\n" + H("3", 156) + "\r\n");
  EXPECT_FALSE(PathExists(settings.listDir + "PNTDIF4D.156"));
  EXPECT_EQ(Console(), "Creating 3D-pointdiff.\n\nCreating 4D-pointdiff.\n\n");
}

TEST_F(PointdiffFilesTest, UnnamedPointdiffIsNotAttempted) {
  WriteList("PNTLST3D.149", {H("3", 149)});
  WriteList("PNTLST3D.156", {H("3", 156)});
  WriteList("PNTLST4D.149", {H("4", 149)});
  WriteList("PNTLST4D.156", {H("4", 156)});
  settings.diff3DName.clear();
  settings.language = Language::kGerman;

  EXPECT_TRUE(BuildPointdiffs(context, day_, FindPreviousDay(context, day_)));
  EXPECT_EQ(Console(), "Erstelle 4D-Pointdiff.\n\n");
  EXPECT_EQ(ReadList("PNTDIF4D.156"),
            H("4", 149) + "\r\nD1\r\nA1\r\n" + H("4", 156) + "\r\n");
}

// One new list is absent and the other has no line. Just the first is a read error, yet both end
// in the same warning. The helper returns true all the same, as its result tells no more than that
// there was a previous day.
TEST_F(PointdiffFilesTest, UnreadableNewListGivesWarningAndNoPointdiff) {
  WriteList("PNTLST3D.149", {H("3", 149)});
  WriteList("PNTDIF3D.156", {"from an earlier run"});
  WriteList("PNTLST4D.149", {H("4", 149)});
  WriteList("PNTLST4D.156", {});  // finished without even a header
  // No 3D list of day 156 at all.

  EXPECT_TRUE(BuildPointdiffs(context, day_, FindPreviousDay(context, day_)));
  EXPECT_EQ(LogEntries(),
            (Lines{"# Creating 3D-pointdiff.",
                   "! Pointlist " + settings.listDir +
                       "PNTLST3D.156 cannot be read, no pointdiff made.",
                   "# Creating 4D-pointdiff.",
                   "! Pointlist " + settings.listDir +
                       "PNTLST4D.156 cannot be read, no pointdiff made."}));
  // Whatever stood under the pointdiff's name is left alone.
  EXPECT_EQ(ReadList("PNTDIF3D.156"), "from an earlier run\r\n");
  EXPECT_FALSE(PathExists(settings.listDir + "PNTDIF4D.156"));
}

TEST_F(PointdiffFilesTest, PointdiffReplacesOneOfTheSameDayCompletely) {
  WriteList("PNTLST3D.149", {H("3", 149), "a"});
  WriteList("PNTLST3D.156", {H("3", 156), "a"});
  // Longer than the new pointdiff, so that lines left over from the earlier file would show in the
  // comparison.
  WriteList("PNTDIF3D.156", Lines(50, "a much longer earlier pointdiff"));
  settings.diff4DName.clear();

  EXPECT_TRUE(BuildPointdiffs(context, day_, FindPreviousDay(context, day_)));
  EXPECT_EQ(ReadList("PNTDIF3D.156"),
            H("3", 149) + "\r\nD1\r\nA1\r\n" + H("3", 156) + "\r\nC1\r\n");
  // No temporary file is left behind.
  EXPECT_EQ(FindMatching(settings.listDir + "*").size(), 3u);
}

TEST_F(PointdiffFilesTest, PointdiffThatCannotBeWrittenIsReported) {
  WriteList("PNTLST3D.149", {H("3", 149)});
  WriteList("PNTLST3D.156", {H("3", 156)});
  // The directory "nodir" is not created, so no file can be put in place under this name.
  settings.diff3DName = "nodir/PNTDIF3D";
  settings.diff4DName.clear();

  EXPECT_TRUE(BuildPointdiffs(context, day_, FindPreviousDay(context, day_)));
  const Lines log = LogEntries();
  ASSERT_EQ(log.size(), 2u);
  // The reason for the failure follows this text and may differ between systems, so the comparison
  // stops before it.
  EXPECT_TRUE(StartsWith(log[1], "! Pointdiff " + settings.listDir +
                                     "nodir/PNTDIF3D.156 could not be "
                                     "written: "))
      << log[1];
}

}  // namespace
}  // namespace tess
