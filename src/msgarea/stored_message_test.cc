/*
 * Checks how message file names map to numbers and back: which names count as messages, which
 * number a new message gets and how a written name is spelled. The name and number rules are
 * tested on plain values, while the scan and the upper-case check look at real files in a
 * temporary directory. Where a table needs files, each row gets a fresh directory, so a file left
 * by one row cannot count in the next.
 */
#include "msgarea/stored_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/path.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

TEST(StoredMessageTest, NamesThatStandForMessages) {
  struct Case {
    const char* name;
    int number;
  };
  // Several rows guard against a number that overflows or is cut short. 4294967301 is 2^32 + 5, so
  // keeping only its low 32 bits would turn it into message 5, and 32768 no longer fits a signed
  // 16-bit integer. Length alone does not rule a name out: thirteen digits with leading zeros
  // still give 7. In "5.x.msg" the number ends at the first dot, though the name must still end in
  // the extension.
  const Case cases[] = {
      {"1.msg", 1},
      {"12.MSG", 12},
      {"007.MSG", 7},
      {"31999.msg", 31999},
      {"32000.msg", 0},
      {"32768.MSG", 0},
      {"0.MSG", 0},
      {"ABC.MSG", 0},
      {".msg", 0},
      {"1a.msg", 0},
      {"+5.msg", 5},
      {"5.x.msg", 5},
      {"99999999999.msg", 0},
      {"-5.msg", 0},
      {"+.msg", 0},
      {"0000000000007.msg", 7},
      {" 5.msg", 0},
      {"5 .msg", 0},
      {"000.msg", 0},
      {"4294967301.msg", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MessageNumberOfName(c.name), c.number);
  }
}

TEST(StoredMessageTest, ScanFindsTheHighestNumberInUse) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> directories;
    int highest;
  };
  const Case cases[] = {
      {"empty directory", {}, {}, 0},
      {"gap below the highest", {"1.MSG", "2.MSG", "7.MSG"}, {}, 7},
      {"leading zeros", {"007.MSG"}, {}, 7},
      {"no message names", {"0.MSG", "32768.MSG", "ABC.MSG", "READ.ME"}, {}, 0},
      {"any letter case", {"3.msg", "4.Msg", "5.mSg", "2.MSG"}, {}, 5},
      {"other extensions", {"9.pkt", "9.msg.tmp", "12", "1.msg"}, {}, 1},
      {"directories are not messages", {"2.msg"}, {"9.msg"}, 2},
      {"top of the range", {"31999.msg", "32000.msg"}, {}, 31999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    // The one-byte content is no valid message, so a scan that began to check headers would fail
    // here.
    for (const std::string& name : c.files) dir.WriteFile(name, "x");
    for (const std::string& name : c.directories) {
      ASSERT_EQ(MakeDirectory(dir.Path(name)), 0);
    }
    EXPECT_EQ(HighestNumber(ScanMessageNumbers(RealFiles(), dir.path())),
              c.highest);
  }
}

TEST(StoredMessageTest, NumbersStartAgainAtTheLowestFreeOneAtTheTop) {
  MessageNumberSet numbers;
  EXPECT_EQ(NextFreeNumber(numbers, 0), 1);
  numbers.set(1).set(2).set(7);
  EXPECT_EQ(NextFreeNumber(numbers, 7), 8);
  // The highest number is taken from the argument, not from the set, whose highest is still 7
  // here.
  EXPECT_EQ(NextFreeNumber(numbers, 31998), 31999);
  numbers.set(31999);
  // 31999 + 1 passes the limit, so the search for a gap starts at 2; 2 is taken, and 3 is the
  // first free number.
  EXPECT_EQ(NextFreeNumber(numbers, 31999), 3);
  for (size_t n = 1; n <= 31999; ++n) numbers.set(n);
  EXPECT_EQ(NextFreeNumber(numbers, 31999), 0);
}

TEST(StoredMessageTest, AMissingDirectoryHasNoMessages) {
  ScopedTempDir dir;
  EXPECT_EQ(HighestNumber(ScanMessageNumbers(RealFiles(), dir.Path("none/"))),
            0);
}

TEST(StoredMessageTest, FileNamesUseTheExtensionOfTheMachine) {
  // Mixed case as the format has it where letter case is ignored anyway;
  // lower case where the tools that pick messages up look for it.
  const std::string extension = NamesIgnoreCase() ? ".Msg" : ".msg";
  EXPECT_EQ(MessageFileName("/var/mail/net/", 12),
            "/var/mail/net/12" + extension);
  EXPECT_EQ(MessageFileName("", 1), "1" + extension);
}

TEST(StoredMessageTest, ANumberTakenInUpperCaseIsFoundByName) {
  // Where letter case is ignored, "7.msg" and "7.MSG" name the same file, so the rows that expect
  // false could not hold.
  TESSLINE_POSIX_ONLY(PosixNeed::kCaseSensitive);
  struct Case {
    const char* present;
    bool taken;
  };
  const Case cases[] = {
      {"7.MSG", true},
      {"7.msg", false},  // the rename itself refuses it
      // Mixed spellings count when the area is listed, not by name.
      {"7.Msg", false},
      {"8.MSG", false},
      {"07.MSG", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.present);
    ScopedTempDir dir;
    dir.WriteFile(c.present, "");
    EXPECT_EQ(TakenInAnotherCase(RealFiles(), dir.path(), 7), c.taken);
  }
}

}  // namespace
}  // namespace tess
