/*
 * Drives MessageArea against the real file system and checks the files it leaves, byte for byte or
 * by name. Most tests follow one path: open an area on an empty or prepared temporary directory,
 * start a message, call setters, store it, then read back "<n>.msg". ExpectedMessage builds the
 * wanted bytes from plain offsets instead of the format's own constants, so a wrong constant
 * cannot hide in both sides. Order matters in the numbering tests: files placed before OpenArea
 * are known to the area, files placed after it are only met when the rename runs into them.
 */
#include "msgarea/message_area.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "msgarea/stored_message.h"
#include "platform/path.h"
#include "platform/temporary_name.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

// The name of stored message n as this system writes it.
std::string Written(int n) { return std::to_string(n) + MessageExtension(); }

// The names in a directory, bare.
std::vector<std::string> Entries(const ScopedTempDir& dir) {
  std::vector<std::string> names;
  // The path ends in its separator, so adding "*" matches every name inside. Several tests compare
  // the result as an ordered list, so they also depend on FindMatching returning names in byte
  // order ("7.Msg" before "READ.ME").
  for (const std::string& path : FindMatching(dir.path() + "*")) {
    names.push_back(BaseName(path));
  }
  return names;
}

// The one entry of a directory (the message being written), as a path;
// "" unless there is exactly one.
std::string OnlyEntry(const ScopedTempDir& dir) {
  const std::vector<std::string> names = Entries(dir);
  return names.size() == 1 ? dir.Path(names.front()) : "";
}

// Low byte first: 0x0181 at offset 186 puts 0x81 in byte 186 and 0x01 in byte 187.
void PutWord(std::string& bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

// Replaces as many bytes as the text has, so the string keeps its length and later offsets stay
// valid. No terminator is written; the zeros already there serve as one, so a text must be shorter
// than its field.
void PutText(std::string& bytes, size_t offset, const std::string& text) {
  bytes.replace(offset, text.size(), text);
}

// A stored message as it must stand on disk, built from the byte layout
// of the format with plain numbers.
struct ExpectedMessage {
  std::string from, to, subject;
  std::string dateTime;  // 19 characters
  uint16_t destNode = 0, origNode = 0, origNet = 0, destNet = 0;
  uint16_t attribute = 0;
  std::vector<std::string> lines;

  // A message without lines comes to 191 bytes: the 190-byte header and the final zero. Fields
  // left at their defaults stay zero, so comparing whole files also shows that nothing unexpected
  // was written into the header.
  std::string Bytes() const {
    std::string bytes(190, '\0');
    PutText(bytes, 0, from);
    PutText(bytes, 36, to);
    PutText(bytes, 72, subject);
    PutText(bytes, 144, dateTime);
    PutWord(bytes, 166, destNode);
    PutWord(bytes, 168, origNode);
    PutWord(bytes, 172, origNet);
    PutWord(bytes, 174, destNet);
    // Already zero in the fresh string; spelled out because these eight bytes must still be zero
    // after WriteMessage has finished the header.
    PutText(bytes, 176, std::string(8, '\0'));
    PutWord(bytes, 186, attribute);
    for (const std::string& line : lines) bytes += line + '\r';
    // Appended as a character. The literal "\0" would be taken as an empty C string and add
    // nothing.
    bytes += '\0';
    return bytes;
  }
};

class MessageAreaTest : public ::testing::Test {
 protected:
  // Opening scans the directory at once, so a test must place the files the area should know about
  // before this call. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  std::unique_ptr<MessageArea> NewArea(Flavour flavour = Flavour::kDos) {
    auto area = std::make_unique<MessageArea>(RealFiles(), flavour);
    area->SetAreaPath(dir_.path());
    EXPECT_EQ(area->OpenArea(), 0);
    return area;
  }

  // Outlives the areas local to a test body, so an area destroyed with a pending message can still
  // delete its file here.
  ScopedTempDir dir_;
};

TEST_F(MessageAreaTest, StoresHeaderAndTextByteForByte) {
  auto area = NewArea();
  area->StartNewMessage();
  // Only net 240 and node 5 are expected in the header; zone 2 and point 3 must leave no trace.
  area->SetOrigAddress(ParseNetAddress("2:240/5.3"));
  area->SetDestAddress(ParseNetAddress("2:241/100"));
  area->SetFromName("Tessaline V1.27 DOS");
  area->SetToName("Joe Boss");
  area->SetSubject("Notification of submit");
  area->SetDateText("02-03-99");
  area->SetTimeText("09:05:06");
  area->SetLocal(AttributeSwitch::kSet);
  area->SetPrivate(AttributeSwitch::kSet);
  area->SetKillSent(AttributeSwitch::kSet);
  area->SetReplyTo(0);
  // A hex escape takes in every hex digit that follows it. "I" is not one, so the byte ends at 01;
  // a text starting with A to F would need the literal split.
  area->AddTextLine("\x01INTL 2:241/100 2:240/5");
  area->AddTextLine("Hello");
  area->AddTextLine("");
  ASSERT_EQ(area->WriteMessage(), 0);
  EXPECT_EQ(area->GetMessageNumber(), 1);

  ExpectedMessage expected;
  expected.from = "Tessaline V1.27 DOS";
  expected.to = "Joe Boss";
  expected.subject = "Notification of submit";
  expected.dateTime = "03 Feb 99  09:05:06";
  expected.destNode = 100;
  expected.origNode = 5;
  expected.origNet = 240;
  expected.destNet = 241;
  // Local 0x0100, kill/sent 0x0080 and private 0x0001 together.
  expected.attribute = 0x0181;
  expected.lines = {"\x01INTL 2:241/100 2:240/5", "Hello", ""};
  const std::string bytes = dir_.ReadFile("1.msg");
  EXPECT_EQ(bytes, expected.Bytes());

  // The same facts, spelled out.
  EXPECT_EQ(bytes.size(), 190u + (23 + 1) + (5 + 1) + (0 + 1) + 1);
  EXPECT_EQ(bytes.substr(176, 8), std::string(8, '\0'));
  // The length is passed because the literal holds a zero byte: 19 characters of date and time,
  // then the terminator.
  EXPECT_EQ(bytes.substr(144, 20), std::string("03 Feb 99  09:05:06\0", 20));
  // The empty last line still adds its line end, which stands right before the terminating zero.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\r\0", 2));
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{Written(1)});
}

TEST_F(MessageAreaTest, LongNamesAndSubjectsKeepTheirZeroByteInTheField) {
  const std::string longName(40, 'N');
  const std::string longSubject(80, 'S');
  auto area = NewArea();
  area->StartNewMessage();
  area->SetFromName(longName);
  area->SetToName(longName);
  area->SetSubject(longSubject);
  ASSERT_EQ(area->WriteMessage(), 0);
  const std::string bytes = dir_.ReadFile("1.msg");
  ASSERT_EQ(bytes.size(), 191u);
  // A field of 36 bytes holds 35 characters and a zero, so 40 are cut to 35. The subject follows
  // the same rule: 72 bytes, 71 of 80 characters.
  EXPECT_EQ(bytes.substr(0, 36), std::string(35, 'N') + '\0');
  EXPECT_EQ(bytes.substr(36, 36), std::string(35, 'N') + '\0');
  EXPECT_EQ(bytes.substr(72, 72), std::string(71, 'S') + '\0');
  EXPECT_EQ(bytes[144], '\0') << "no date set, none written";
}

TEST_F(MessageAreaTest, TimeTextsGetTheirSeconds) {
  struct Case {
    const char* text;
    std::string field;  // offsets 155..163
  };
  const Case cases[] = {
      {"09:05", std::string("09:05:00\0", 9)},
      {"09:05:06", std::string("09:05:06\0", 9)},
      {"23:59:58", std::string("23:59:58\0", 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A directory for each case, so each message becomes number 1. It is declared before the area
    // and therefore destroyed after it.
    ScopedTempDir dir;
    MessageArea area(RealFiles(), Flavour::kDos);
    area.SetAreaPath(dir.path());
    ASSERT_EQ(area.OpenArea(), 0);
    area.StartNewMessage();
    area.SetDateText("12-31-99");
    area.SetTimeText(c.text);
    ASSERT_EQ(area.WriteMessage(), 0);
    const std::string bytes = dir.ReadFile("1.msg");
    EXPECT_EQ(bytes.substr(144, 11), "31 Dec 99  ");
    EXPECT_EQ(bytes.substr(155, 9), c.field);
  }
}

TEST_F(MessageAreaTest, DateTextsBecomeDayMonthNameAndYear) {
  struct Case {
    const char* text;
    std::string field;  // offsets 144..154
  };
  const Case cases[] = {
      {"02-03-99", "03 Feb 99  "},   {"01-05-05", "05 Jan 05  "},
      {"12-31-99", "31 Dec 99  "},   {"13-01-05", "01 ??? 05  "},
      {"00-01-05", "01 ??? 05  "},   {"x1-01-05", "01 ??? 05  "},
      {"12-31-1999", "31 Dec 19  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScopedTempDir dir;
    MessageArea area(RealFiles(), Flavour::kDos);
    area.SetAreaPath(dir.path());
    ASSERT_EQ(area.OpenArea(), 0);
    area.StartNewMessage();
    area.SetDateText(c.text);
    ASSERT_EQ(area.WriteMessage(), 0);
    // The twelfth byte is offset 155, where the time would begin; with no time set it stays zero
    // and ends the text after the date.
    EXPECT_EQ(dir.ReadFile("1.msg").substr(144, 12), c.field + '\0');
  }
}

TEST_F(MessageAreaTest, AttributeSettersTouchOnlyTheirBit) {
  struct Step {
    MessageAttribute bit;
    AttributeSwitch state;
  };
  const auto kSet = AttributeSwitch::kSet;
  const auto kClear = AttributeSwitch::kClear;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    uint16_t attribute;
  };
  // In the last case eleven bits are set and two cleared, which leaves the nine bits of 0x399D. A
  // setter that overwrote the whole word would keep just the bit of the last call.
  const Case cases[] = {
      {"reply", {{kAttrLocal, kSet}, {kAttrPrivate, kSet}}, 0x0101},
      {"reply with kill/sent",
       {{kAttrLocal, kSet}, {kAttrPrivate, kSet}, {kAttrKillSent, kSet}},
       0x0181},
      {"set twice, clear a bit not set",
       {{kAttrPrivate, kSet},
        {kAttrPrivate, kSet},
        {kAttrCrash, kClear},
        {kAttrFileRequest, kClear}},
       0x0001},
      {"every bit, then clear two",
       {{kAttrLocal, kSet},
        {kAttrReceived, kSet},
        {kAttrPrivate, kSet},
        {kAttrCrash, kSet},
        {kAttrKillSent, kSet},
        {kAttrSent, kSet},
        {kAttrFileAttached, kSet},
        {kAttrReturnReceiptRequest, kSet},
        {kAttrAuditRequest, kSet},
        {kAttrIsReturnReceipt, kSet},
        {kAttrFileRequest, kSet},
        {kAttrCrash, kClear},
        {kAttrAuditRequest, kClear}},
       0x399D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    MessageArea area(RealFiles(), Flavour::kDos);
    area.SetAreaPath(dir.path());
    ASSERT_EQ(area.OpenArea(), 0);
    area.StartNewMessage();
    for (const Step& step : c.steps) area.SetAttribute(step.bit, step.state);
    ASSERT_EQ(area.WriteMessage(), 0);
    const std::string bytes = dir.ReadFile("1.msg");
    // Guards the indexing below, which would read past the end of a short or absent file.
    ASSERT_GE(bytes.size(), 190u);
    // The casts come first because char may be signed: 0x9D would turn negative and its sign bits
    // would swamp the high byte. The shift binds tighter than the "or", so 0x39 and 0x9D give
    // 0x399D.
    EXPECT_EQ(static_cast<uint8_t>(bytes[186]) |
                  static_cast<uint8_t>(bytes[187]) << 8,
              c.attribute);
  }
}

TEST_F(MessageAreaTest, AHeaderPatchedAfterALongTextReachesTheFile) {
  ExpectedMessage expected;
  expected.to = "Late";
  expected.attribute = 0x0002;
  // 60 lines of 101 bytes put 6060 bytes behind the header before the setters go back to offsets
  // 36 and 186. The final zero must still land after the text, not after the last patch.
  // Neighbouring lines use different letters, so a displaced piece shows.
  for (int i = 0; i < 60; ++i) {
    expected.lines.push_back(std::string(100, static_cast<char>('a' + i % 26)));
  }
  auto area = NewArea();
  area->StartNewMessage();
  for (const std::string& line : expected.lines) area->AddTextLine(line);
  area->SetToName("Late");
  area->SetCrash(AttributeSwitch::kSet);
  ASSERT_EQ(area->WriteMessage(), 0);
  EXPECT_EQ(dir_.ReadFile("1.msg"), expected.Bytes());
}

TEST_F(MessageAreaTest, LinesAreCutAt255Characters) {
  auto area = NewArea();
  area->StartNewMessage();
  area->AddTextLine(std::string(300, 'x'));
  ASSERT_EQ(area->WriteMessage(), 0);
  // The limit applies to the text alone; the line end comes on top of the 255 characters.
  EXPECT_EQ(dir_.ReadFile("1.msg").substr(190),
            std::string(255, 'x') + std::string("\r\0", 2));
}

TEST_F(MessageAreaTest, NumbersFollowTheHighestInUse) {
  dir_.WriteFile("1.MSG", "one");
  dir_.WriteFile("2.MSG", "two");
  dir_.WriteFile("7.Msg", "seven");
  dir_.WriteFile("READ.ME", "");
  auto area = NewArea();
  // The gap from 3 to 6 is not filled: 7 is the highest, whatever the case of its extension, so 8
  // comes next. The second pass stores through the same open area.
  for (int expected : {8, 9}) {
    area->StartNewMessage();
    ASSERT_EQ(area->WriteMessage(), 0);
    EXPECT_EQ(area->GetMessageNumber(), expected);
  }
  EXPECT_EQ(Entries(dir_),
            (std::vector<std::string>{"1.MSG", "2.MSG", "7.Msg", Written(8),
                                      Written(9), "READ.ME"}));
}

TEST_F(MessageAreaTest, NumbersComeFromAListingTheCallerRead) {
  // The listing stands for the directory; what the directory holds besides
  // is not read, and a number taken there is still never overwritten.
  dir_.WriteFile("4.msg", "theirs");
  MessageArea area(RealFiles(), Flavour::kDos);
  area.SetAreaPath(dir_.path());
  // Only 2 and 3 count here; "9.txt" is no message. The area therefore tries 4 first, finds it
  // taken, rereads the directory and gets 5, then 6.
  ASSERT_EQ(area.OpenArea(
                MessageNumbersOfNames({"2.msg", "3.MSG", "9.txt", "READ.ME"})),
            0);
  for (int expected : {5, 6}) {
    area.StartNewMessage();
    ASSERT_EQ(area.WriteMessage(), 0);
    EXPECT_EQ(area.GetMessageNumber(), expected);
  }
  EXPECT_EQ(dir_.ReadFile("4.msg"), "theirs");
}

TEST_F(MessageAreaTest, AtTheTopOfTheNumbersTheLowestFreeOneIsTaken) {
  dir_.WriteFile("1.msg", "mark");
  dir_.WriteFile("2.msg", "two");
  dir_.WriteFile("31999.msg", "top");
  auto area = NewArea();
  // Nothing can follow 31999, so the search turns to the gaps: 1 and 2 are used, 3 is free. The
  // second message gets 4 because the 3 just stored now counts as used.
  for (int expected : {3, 4}) {
    area->StartNewMessage();
    ASSERT_EQ(area->WriteMessage(), 0);
    EXPECT_EQ(area->GetMessageNumber(), expected);
  }
  EXPECT_EQ(dir_.ReadFile("31999.msg"), "top");
}

TEST_F(MessageAreaTest, ANumberTakenMeanwhileIsNeverOverwritten) {
  auto area = NewArea();
  area->StartNewMessage();
  area->AddTextLine("mine");
  // Other programs store messages after the area was opened; one of them
  // even leaves a directory under a message name.
  dir_.WriteFile("1.msg", "theirs");
  dir_.WriteFile("2.MSG", "theirs too");
  ASSERT_EQ(MakeDirectory(dir_.Path("3.msg")), 0);
  ASSERT_EQ(area->WriteMessage(), 0);
  // The area was opened empty and so tries 1 first. Finding it taken sends it back to the
  // directory; the directory named "3.msg" blocks its number just as a file would.
  EXPECT_EQ(area->GetMessageNumber(), 4);
  EXPECT_EQ(dir_.ReadFile("1.msg"), "theirs");
  EXPECT_EQ(dir_.ReadFile("2.MSG"), "theirs too");
  EXPECT_EQ(dir_.ReadFile("4.msg").substr(190), std::string("mine\r\0", 6));
}

TEST_F(MessageAreaTest, TheDirectoryIsReadOnceForMessagesInARow) {
  dir_.WriteFile("2.msg", "waiting to be sent");
  auto area = NewArea();
  area->StartNewMessage();
  ASSERT_EQ(area->WriteMessage(), 0);
  EXPECT_EQ(area->GetMessageNumber(), 3);
  // The mailer sends and deletes both; the area keeps counting from the
  // numbers it knows, so no number of this run is given twice.
  ASSERT_EQ(RemoveFile(dir_.Path("2.msg")), 0);
  ASSERT_EQ(RemoveFile(dir_.Path("3.msg")), 0);
  area->StartNewMessage();
  ASSERT_EQ(area->WriteMessage(), 0);
  // A new scan would find the directory empty and give 1.
  EXPECT_EQ(area->GetMessageNumber(), 4);
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{Written(4)});
}

TEST_F(MessageAreaTest, ANumberTakenMeanwhileInUpperCaseIsNotTaken) {
  auto area = NewArea();
  area->StartNewMessage();
  area->AddTextLine("mine");
  dir_.WriteFile("1.MSG", "theirs");
  ASSERT_EQ(area->WriteMessage(), 0);
  // Where the file system tells letter cases apart, "1.msg" could be created beside "1.MSG", so a
  // rename that refuses to replace is not enough to protect the number.
  EXPECT_EQ(area->GetMessageNumber(), 2);
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"1.MSG", Written(2)}));
  EXPECT_EQ(dir_.ReadFile("1.MSG"), "theirs");
}

TEST_F(MessageAreaTest, PathsWithAndWithoutSlashGiveTheSameNames) {
  TESSLINE_POSIX_ONLY(PosixNeed::kSlashSeparator);
  for (std::string path :
       {dir_.path(), dir_.path().substr(0, dir_.path().size() - 1)}) {
    SCOPED_TRACE(path);
    MessageArea area(RealFiles(), Flavour::kDos);
    area.SetAreaPath(path);
    EXPECT_EQ(area.OpenArea(), 0);
    area.StartNewMessage();
    // Checked while the message is pending: without the added slash, the temporary file would land
    // beside the directory under a name beginning with the directory's own.
    EXPECT_EQ(DirectoryPart(OnlyEntry(dir_)), dir_.path());
    ASSERT_EQ(area.WriteMessage(), 0);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{Written(1)});
    // Empties the directory for the second path, which again expects a single entry and number 1.
    ASSERT_EQ(RemoveFile(dir_.Path(Written(1))), 0);
  }
}

TEST_F(MessageAreaTest, TheMessageIsWrittenUnderATemporaryName) {
  auto area = NewArea();
  area->StartNewMessage();
  const std::string temporary = OnlyEntry(dir_);
  EXPECT_EQ(DirectoryPart(temporary), dir_.path());
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{BaseName(temporary)});
  // 0 means the name is no message name, so a scan by another program using this rule passes over
  // the pending file.
  EXPECT_EQ(MessageNumberOfName(BaseName(temporary)), 0);
  ASSERT_EQ(area->WriteMessage(), 0);
  EXPECT_FALSE(PathExists(temporary));
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{Written(1)});
}

TEST_F(MessageAreaTest, NumberedTemporaryNamesSkipTakenOnes) {
  const std::string prefix = TemporaryNamePrefix();
  dir_.WriteFile(prefix + "1", "taken");
  dir_.WriteFile(prefix + "2", "taken");
  dir_.WriteFile("3", "a file of the mailer");
  auto area = NewArea(Flavour::kOs2);
  area->StartNewMessage();
  // Must be looked up before WriteMessage renames the file away. The plain "3" lacks the prefix
  // and so does not block this name.
  EXPECT_TRUE(PathExists(dir_.Path(prefix + "3")));
  ASSERT_EQ(area->WriteMessage(), 0);
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{prefix + "1", prefix + "2",
                                                     Written(1), "3"}));
}

TEST_F(MessageAreaTest, NoNumberedTemporaryNameLeftFailsTheMessage) {
  for (int k = 1; k <= 999; ++k) {
    dir_.WriteFile(TemporaryNamePrefix() + std::to_string(k), "");
  }
  auto area = NewArea(Flavour::kOs2);
  area->StartNewMessage();
  EXPECT_EQ(Entries(dir_).size(), 999u);
  area->AddTextLine("lost");
  // StartNewMessage returns nothing, so its failure surfaces here. The count of 999 before and
  // after shows that no file was added and none of the taken ones deleted.
  EXPECT_EQ(area->WriteMessage(), EEXIST);
  EXPECT_EQ(area->GetMessageNumber(), 0);
  EXPECT_EQ(Entries(dir_).size(), 999u);
}

TEST_F(MessageAreaTest, AMissingAreaStoresNothingAndSaysSo) {
  MessageArea area(RealFiles(), Flavour::kDos);
  area.SetAreaPath(dir_.Path("missing"));
  EXPECT_EQ(area.OpenArea(), ENOENT);
  // The area stays usable after a failed OpenArea: the calls that follow do nothing, and the error
  // comes back from WriteMessage.
  area.StartNewMessage();
  EXPECT_TRUE(Entries(dir_).empty());
  area.SetToName("nobody");
  area.AddTextLine("lost");
  EXPECT_EQ(area.WriteMessage(), ENOENT);
  EXPECT_EQ(area.GetMessageNumber(), 0);
  EXPECT_FALSE(PathExists(dir_.Path("missing")));
}

TEST_F(MessageAreaTest, AFailedRenameLeavesNothingBehind) {
  auto area = NewArea();
  area->StartNewMessage();
  area->AddTextLine("text");
  // The temporary file vanishes under the area (another program tidied
  // the directory); the rename cannot find it.
  ASSERT_EQ(RemoveFile(OnlyEntry(dir_)), 0);
  EXPECT_EQ(area->WriteMessage(), ENOENT);
  EXPECT_EQ(area->GetMessageNumber(), 0);
  EXPECT_TRUE(Entries(dir_).empty());
}

TEST_F(MessageAreaTest, AMessageNotStoredIsDeleted) {
  {
    auto area = NewArea();
    area->StartNewMessage();
    const std::string first = OnlyEntry(dir_);
    // Without this an empty path would let the check for the deleted file pass with nothing
    // tested.
    ASSERT_NE(first, "");
    area->StartNewMessage();  // drops the first one
    EXPECT_FALSE(PathExists(first));
    EXPECT_EQ(Entries(dir_).size(), 1u);
  }  // destroyed before WriteMessage
  EXPECT_TRUE(Entries(dir_).empty());
  {
    // The opposite case: once stored, the message is no longer pending and destroying the area
    // must leave it alone.
    auto area = NewArea();
    area->StartNewMessage();
    ASSERT_EQ(area->WriteMessage(), 0);
  }
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{Written(1)});
}

}  // namespace
}  // namespace tess
