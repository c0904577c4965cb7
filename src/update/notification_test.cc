/*
 * Checks replies by storing them in a temporary netmail directory under a fake clock and comparing
 * the bytes, the directory entries and the log with what is expected. Most tests use the fixture's
 * Reply, which takes one NotificationReply through Start, the error blocks and Finish and then
 * lets it go, so each call stands for a run of its own. Tests that need several replies in one
 * run, the further Add methods or Abandon build the object themselves. A stored message is split
 * at byte 190, with the header before it and the control lines and text behind it.
 */
#include "update/notification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "context/log.h"
#include "context/reply_texts.h"
#include "context/settings.h"
#include "msgarea/message_serial.h"
#include "msgarea/netmail_test_support.h"
#include "msgarea/stored_message.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "util/net_address.h"

namespace tess {
namespace {

// The name of stored message n as this system writes it.
std::string Written(int n) { return std::to_string(n) + MessageExtension(); }

// AddErrorBlock copies the line as it is given, so this constant serves both as input and as
// expected text. The faults reported with it come from the error bits passed along: it is reported
// for its baud rate although it holds 9600.
constexpr const char* kStoredHostLine =
    ";E Host,240,Boss_Box,Somewhere,Bert_Boss,49-4-4,9600,CM";
// The MSGID serial of the first reply from a home directory at the fake
// clock's 5 June 1998 14:03:07: its seconds since 1970.
constexpr const char* kSerial = "3577fa9b";

class NotificationTest : public ::testing::Test, public NetmailFixture {
 protected:
  // The address is the system's own one and returns in the expected INTL and MSGID lines. The
  // default reply texts must be loaded because the error and result wording is taken from the
  // settings.
  NotificationTest() : NetmailFixture("2:240/5") {
    settings_.replyTexts = LoadDefaultReplyTexts();
  }

  // One whole reply: Start, the error blocks, Finish.
  struct Block {
    std::string storedText;
    SegmentLineKind kind;
    ErrorSet errors;
    // Used for kPoint blocks only; for host blocks it stays empty.
    std::string hostLineText;
  };
  // True when the reply was stored.
  bool Reply(const std::string& boss, const std::string& sysop,
             const std::vector<Block>& blocks = {}) {
    // Every reply at the same moment, so every one has the same serial.
    env_.now = {1998, 6, 5, 14, 3, 7, 0};
    NotificationReply reply(context_);
    reply.Start(ParseNetAddress(boss), sysop);
    for (const Block& block : blocks) {
      reply.AddErrorBlock(block.storedText, block.kind, block.errors,
                          block.hostLineText);
    }
    // The flag follows from the blocks: none means the success text, one or more means a reply
    // that reports errors.
    return reply.Finish(!blocks.empty());
  }

  // A message shorter than its header gives an empty text. The test then fails on the comparison,
  // where substr would throw for a start behind the end.
  std::string TextOf(int number) const {
    const std::string bytes = Message(number);
    return bytes.size() < 190 ? "" : bytes.substr(190);
  }
};

TEST_F(NotificationTest, ACleanUpdateIsThanked) {
  Reply("2:240/1234", "Bert_Boss");

  // The expected header starts as 190 zero bytes and only the fields in use are filled in, so the
  // comparison also proves that the remaining bytes are zero.
  std::string header(190, '\0');
  header.replace(0, 19, "Tessaline V1.27 DOS");
  header.replace(36, 9, "Bert Boss");
  header.replace(72, 22, "Notification of submit");
  // The clock stands at 14:03:07, and the header is expected to show 06 for the seconds.
  header.replace(144, 19, "05 Jun 98  14:03:06");
  PutWord(header, 166, 1234);  // destNode
  PutWord(header, 168, 5);     // origNode
  PutWord(header, 172, 240);   // origNet
  PutWord(header, 174, 240);   // destNet
  header.replace(176, 8, std::string(8, '\0'));
  // Private (0x0001) and local (0x0100), without the kill/sent and crash bits.
  PutWord(header, 186, 0x0101);
  // Neither address has a point, so no FMPT or TOPT line may stand between INTL and MSGID.
  EXPECT_EQ(Message(1),
            header + Body({"\x01INTL 2:240/1234 2:240/5",
                           std::string("\x01MSGID: 2:240/5 ") + kSerial,
                           "\x01PID: Tessaline+ V1.27 DOS",
                           "Your pointlist update has been processed without "
                           "errors - thank you !",
                           "", "--- Tessaline+ V1.27 DOS"}));
  EXPECT_EQ(NetmailEntries(), std::vector<std::string>{Written(1)});
  // The log names the message with ".MSG" in capitals, whereas the file in the directory carries
  // MessageExtension(). That is why the two are compared with different texts.
  EXPECT_EQ(LogEntries(), std::vector<std::string>{
                              "# Writing " + settings_.netmailDir + "1.MSG"});
}

TEST_F(NotificationTest, ARejectedHostLineGetsOneErrorBlock) {
  // 0x021 is 0x001 and 0x020 together and must give two texts, ER#02 and then ER#07, followed by a
  // single request to check the update.
  Reply("2:240/1234", "Bert_Boss",
        {{kStoredHostLine, SegmentLineKind::kHost, 0x021, ""}});
  EXPECT_EQ(
      TextOf(1),
      Body({"\x01INTL 2:240/1234 2:240/5",
            std::string("\x01MSGID: 2:240/5 ") + kSerial,
            "\x01PID: Tessaline+ V1.27 DOS", "Error in pointlist update :", "",
            kStoredHostLine, "", "ER#02 - invalid or missing password !",
            "ER#07 - invalid or missing baud rate !", "",
            "Please check your update and send it again - thank you !", "",
            "--- Tessaline+ V1.27 DOS"}));
}

TEST_F(NotificationTest, FaultyPointsStandUnderTheirHostLine) {
  const std::string point1 =
      ";E ,1,Point_One,Town,Paul_Point,-Unpublished-,300";
  const std::string point2 = ";E ,X,Point_Two,Town,Pia_Point,49-9-9,2400";
  // 0x020 gives ER#07, and 0x300 is 0x100 with 0x200 and gives ER#10 and ER#11. Both points belong
  // to one host line, yet each block repeats the lead, the host line and the closing request.
  Reply("2:240/1234", "Bert_Boss",
        {{point1, SegmentLineKind::kPoint, 0x020, kStoredHostLine},
         {point2, SegmentLineKind::kPoint, 0x300, kStoredHostLine}});
  EXPECT_EQ(
      TextOf(1),
      Body({"\x01INTL 2:240/1234 2:240/5",
            std::string("\x01MSGID: 2:240/5 ") + kSerial,
            "\x01PID: Tessaline+ V1.27 DOS",
            "Error in pointlist update :",
            "",
            kStoredHostLine,
            point1,
            "",
            "ER#07 - invalid or missing baud rate !",
            "",
            "Please check your update and send it again - thank you !",
            "",
            "Error in pointlist update :",
            "",
            kStoredHostLine,
            point2,
            "",
            "ER#10 - invalid or missing point no. !",
            "ER#11 - invalid or missing phone no. of point with own bbs !",
            "",
            "Please check your update and send it again - thank you !",
            "",
            "--- Tessaline+ V1.27 DOS"}));
}

TEST_F(NotificationTest, APointWithoutHostLineGetsAnEmptyLineInItsPlace) {
  const std::string point = ";E ,1,Point_One,Town,Paul_Point,-Unpublished-,300";
  // The empty host line is still written, so two blank lines stand between the lead and the point
  // where one stands above a host line.
  Reply("2:240/1234", "Bert_Boss",
        {{point, SegmentLineKind::kPoint, 0x100, ""}});
  EXPECT_EQ(
      TextOf(1),
      Body({"\x01INTL 2:240/1234 2:240/5",
            std::string("\x01MSGID: 2:240/5 ") + kSerial,
            "\x01PID: Tessaline+ V1.27 DOS", "Error in pointlist update :", "",
            "", point, "", "ER#10 - invalid or missing point no. !", "",
            "Please check your update and send it again - thank you !", "",
            "--- Tessaline+ V1.27 DOS"}));
}

TEST_F(NotificationTest, GermanRepliesKeepTheirFixedParts) {
  settings_.language = Language::kGerman;
  settings_.options.sendInfoFile = true;
  home_.WriteFile("tesslin.not", "Hinweis\r\n");
  const std::string frame =
      "---------------------------- Bitte beachten ! "
      "-----------------------------";
  // 0x401 is 0x001 and 0x400 together and gives ER#02 and ER#12 in their German wording.
  Reply("2:240/1234", "Bert_Boss",
        {{kStoredHostLine, SegmentLineKind::kHost, 0x401, ""}});
  Reply("2:240/1234", "Bert_Boss");
  const std::string header = Message(1).substr(0, 190);
  // The program's name and the subject in the header do not follow the language.
  EXPECT_EQ(Field(header, 0, 36), "Tessaline V1.27 DOS");
  EXPECT_EQ(Field(header, 72, 72), "Notification of submit");
  EXPECT_EQ(
      TextOf(1),
      Body({"\x01INTL 2:240/1234 2:240/5",
            std::string("\x01MSGID: 2:240/5 ") + kSerial,
            "\x01PID: Tessaline+ V1.27 DOS", "Fehler im Pointlist-Segment :",
            "", kStoredHostLine, "", "ER#02 - Passwort-Fehler !",
            "ER#12 - Nodeliste nicht gefunden !", "",
            "Bitte ueberpruefe Dein Segment und schicke es mir erneut - "
            "danke !",
            "", frame, "Hinweis", frame, "", "--- Tessaline+ V1.27 DOS"}));
  // Only the line about the info file is translated; "Writing" stays English in a German run.
  EXPECT_EQ(LogEntries(), (std::vector<std::string>{
                              "# Sende Info TESSLIN.NOT",
                              "# Writing " + settings_.netmailDir + "1.MSG",
                              "# Sende Info TESSLIN.NOT",
                              "# Writing " + settings_.netmailDir + "2.MSG"}));
  // The search starts at the result text, so the MSGID serial of this second reply plays no part.
  // The line ends in the needle still prove that frame, info line and tear line follow one another
  // without a gap.
  EXPECT_NE(
      TextOf(2).find(
          "\rDein Pointlist-Segment wurde fehlerfrei verarbeitet - danke "
          "!\r\r" +
          frame + "\rHinweis\r" + frame + "\r\r--- Tessaline+ V1.27 DOS\r"),
      std::string::npos);
}

TEST_F(NotificationTest, NamesTheListedEntryAndTheLinesLeftOut) {
  struct Case {
    Language language;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> lines = {"Zone,2,Stray", "stray text"};
  const std::vector<Case> cases = {
      {Language::kEnglish,
       {"Error in pointlist update :", "", kStoredHostLine, "",
        "ER#08 - invalid or missing sysop name or phone no. !", "",
        "Please check your update and send it again - thank you !", "",
        "Nodelist: 2:240/1234 Bert_Boss 49-4-4", "",
        "Lines not recognised and left out of your update :", "",
        "Zone,2,Stray", "stray text", "... and 23 more lines", "",
        "Please check your update and send it again - thank you !", ""}},
      {Language::kGerman,
       {"Fehler im Pointlist-Segment :", "", kStoredHostLine, "",
        "ER#08 - falsche oder fehlende SysOp-Name/Rufnummer nach "
        "Nodelist-Abgleich !",
        "",
        "Bitte ueberpruefe Dein Segment und schicke es mir erneut - danke !",
        "", "Nodeliste: 2:240/1234 Bert_Boss 49-4-4", "",
        "Nicht erkannte Zeilen, aus Deinem Segment weggelassen :", "",
        "Zone,2,Stray", "stray text", "... und 23 weitere Zeilen", "",
        "Bitte ueberpruefe Dein Segment und schicke es mir erneut - danke !",
        ""}},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    settings_.language = c.language;
    // Built here and not through Reply, which calls neither AddListedEntry nor AddLeftOutLines.
    NotificationReply reply(context_);
    reply.Start(ParseNetAddress("2:240/1234"), "Bert_Boss");
    reply.AddErrorBlock(kStoredHostLine, SegmentLineKind::kHost,
                        kErrNodelistData, "");
    reply.AddListedEntry("2:240/1234 Bert_Boss 49-4-4");
    // Two lines with a total of 25 leave 23 to be counted in the closing line. The request to
    // check the update appears twice in the expected text, once from the error block and once from
    // this call; Finish(true) adds none.
    reply.AddLeftOutLines(lines, 25);
    EXPECT_TRUE(reply.Finish(true));
    std::vector<std::string> body = c.expected;
    body.push_back("--- Tessaline+ V1.27 DOS");
    const std::string text = TextOf(++number);
    const std::string pid = "\x01PID: Tessaline+ V1.27 DOS\r";
    // Must hold before the next line: npos plus the length of the PID line would wrap round to a
    // small offset and compare the wrong part of the text.
    ASSERT_NE(text.find(pid), std::string::npos);
    EXPECT_EQ(text.substr(text.find(pid) + pid.size()), Body(body));
  }
}

TEST_F(NotificationTest, ControlLinesFollowThePointsOfBothEnds) {
  struct Case {
    const char* own;
    const char* boss;
    std::vector<std::string> kludges;
  };
  // INTL carries both addresses without their points. The own point goes into FMPT and also into
  // the MSGID address, the boss's point into TOPT, and a missing point gives no line. "FMPT" is a
  // string literal of its own because a hex escape takes in every hex digit that follows: "\x01F"
  // would be the single character 0x1F.
  const Case cases[] = {
      {"2:240/5",
       "2:240/1234",
       {"\x01INTL 2:240/1234 2:240/5", "\x01MSGID: 2:240/5 "}},
      {"2:240/5.5",
       "2:240/1234",
       {"\x01INTL 2:240/1234 2:240/5",
        "\x01"
        "FMPT 5",
        "\x01MSGID: 2:240/5.5 "}},
      {"2:240/5",
       "1:105/42.3",
       {"\x01INTL 1:105/42 2:240/5", "\x01TOPT 3", "\x01MSGID: 2:240/5 "}},
      {"2:240/5.17",
       "2:241/7.3",
       {"\x01INTL 2:241/7 2:240/5",
        "\x01"
        "FMPT 17",
        "\x01TOPT 3", "\x01MSGID: 2:240/5.17 "}},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.own) + " to " + c.boss);
    settings_.ownAddress = ParseNetAddress(c.own);
    Reply(c.boss, "Bert_Boss");
    // The last entry is the start of the MSGID line and gets its serial below. `number` is 2 only
    // in the third case, where 2:240/5 writes for the second time and so gets 3577fa9c. The other
    // cases use an address for the first time and get 3577fa9b.
    std::vector<std::string> expected = c.kludges;
    // Every Reply is a run of its own at the same moment; each address
    // counts on from its own store.
    expected.back() += SerialText(0x3577fa9b + (number == 2 ? 1 : 0));
    const std::string text = TextOf(++number);
    std::vector<std::string> lines = SplitTextLines(text);
    // Cuts the message down to as many lines as there are expected control lines. A surplus FMPT
    // or TOPT line would push MSGID out of its place and fail the comparison, and a text that is
    // too short is filled up with empty lines that do not match.
    lines.resize(expected.size());
    EXPECT_EQ(lines, expected);
    const std::string header = Message(number).substr(0, 190);
    const NetAddress own = ParseNetAddress(c.own);
    const NetAddress boss = ParseNetAddress(c.boss);
    EXPECT_EQ(WordAt(header, 172), own.net);
    EXPECT_EQ(WordAt(header, 168), own.node);
    EXPECT_EQ(WordAt(header, 174), boss.net);
    EXPECT_EQ(WordAt(header, 166), boss.node);
  }
}

TEST_F(NotificationTest, TheSysopNameBecomesTheAddressee) {
  struct Case {
    const char* sysop;
    const char* toName;
  };
  // The name field is 36 bytes long and the long name is cut to 35 characters, ending at "On". The
  // lone "_" turns into a blank and does not fall back to "SysOp", as the empty name does.
  const Case cases[] = {
      {"Bert_Boss", "Bert Boss"},
      {"_", " "},
      {"", "SysOp"},
      {"A_Very_Long_Sysop_Name_That_Goes_On_And_On",
       "A Very Long Sysop Name That Goes On"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sysop);
    Reply("2:240/1234", c.sysop);
    EXPECT_EQ(Field(Message(++number), 36, 36), c.toName);
  }
}

TEST_F(NotificationTest, AttributesFollowKillSentAndErrCrash) {
  struct Case {
    bool killSent;
    bool errorCrash;
    bool withErrors;
    uint16_t attribute;
  };
  // 0x0101 is the base value. KILLSENT adds 0x0080 and gives 0x0181, crash adds 0x0002 and gives
  // 0x0103, and both together give 0x0183. ERRCRASH without errors leaves the base value
  // unchanged, since only a reply that reports errors goes crash.
  const Case cases[] = {
      {false, false, false, 0x0101}, {true, false, false, 0x0181},
      {false, false, true, 0x0101},  {false, true, false, 0x0101},
      {false, true, true, 0x0103},   {true, true, true, 0x0183},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "KILLSENT " << c.killSent << " ERRCRASH " << c.errorCrash
                 << " errors " << c.withErrors);
    settings_.killSentReplies = c.killSent;
    settings_.errorCrashFlag = c.errorCrash;
    std::vector<Block> blocks;
    if (c.withErrors)
      blocks.push_back({kStoredHostLine, SegmentLineKind::kHost, 0x001, ""});
    Reply("2:240/1234", "Bert_Boss", blocks);
    EXPECT_EQ(WordAt(Message(++number), 186), c.attribute);
  }
}

TEST_F(NotificationTest, TheInfoFileIsFramedWhenAskedFor) {
  const std::string frame =
      "------------------------------ Please note ! "
      "------------------------------";
  struct Case {
    const char* what;
    bool sendInfo;
    const char* fileName;  // nullptr: no info file
    std::string content;
    std::vector<std::string> infoPart;  // between the result and tear lines
  };
  // An empty file still gives a frame with one empty line inside it, while a missing file gives no
  // frame at all. In the last case the file is there but the option is off, so it must be left
  // alone.
  const Case cases[] = {
      {"two lines",
       true,
       "tesslin.not",
       "Line one\r\nLine two\r\n",
       {frame, "Line one", "Line two", frame, ""}},
      {"any letter case",
       true,
       "TESSLIN.NOT",
       "Hello\n",
       {frame, "Hello", frame, ""}},
      {"empty file", true, "tesslin.not", "", {frame, "", frame, ""}},
      {"no info file", true, nullptr, "", {}},
      {"not asked for", false, "tesslin.not", "Hello\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new home for each case removes the info file, the messages and the serial store of the
    // case before. Each reply is therefore message 1 and carries kSerial.
    ScopedTempDir home;
    settings_.homeDir = home.path();
    settings_.netmailDir = home.Path("netmail/");
    // The directory has to be there beforehand, because storing a reply does not create it.
    MakeDirectory(settings_.netmailDir);
    settings_.options.sendInfoFile = c.sendInfo;
    if (c.fileName != nullptr) home.WriteFile(c.fileName, c.content);
    // Each case reads only its own log lines.
    static_cast<void>(RealFiles().RemoveFile(log_.path()));

    Reply("2:240/1234", "Bert_Boss");
    std::vector<std::string> expected = {
        "\x01INTL 2:240/1234 2:240/5",
        std::string("\x01MSGID: 2:240/5 ") + kSerial,
        "\x01PID: Tessaline+ V1.27 DOS",
        "Your pointlist update has been processed without errors - thank "
        "you !",
        ""};
    expected.insert(expected.end(), c.infoPart.begin(), c.infoPart.end());
    expected.push_back("--- Tessaline+ V1.27 DOS");
    EXPECT_EQ(home.ReadFile("netmail/1.msg").substr(190), Body(expected));
    std::vector<std::string> log = {"# Writing " + settings_.netmailDir +
                                    "1.MSG"};
    // An expected info part goes with the log line about sending it, and this holds for the empty
    // file as well. The line comes before "Writing" because the file is added before the message
    // is stored.
    if (!c.infoPart.empty())
      log.insert(log.begin(), "# Sending info TESSLIN.NOT");
    EXPECT_EQ(LogEntries(), log);
  }
}

TEST_F(NotificationTest, TheOs2BuildNamesItselfInEveryFixedPart) {
  settings_.flavour = Flavour::kOs2;
  Reply("2:240/1234", "Bert_Boss");
  const std::string bytes = Message(1);
  EXPECT_EQ(Field(bytes, 0, 36), "Tessaline V1.27 OS/2");
  const std::string text = bytes.substr(190);
  EXPECT_NE(text.find("\r\x01PID: Tessaline+ V1.27 OS/2\r"), std::string::npos);
  // The 28 bytes are the carriage return before the tear line, the tear line with its own carriage
  // return, and the closing NUL. The length is passed to std::string because it would otherwise
  // stop at the NUL and leave it out.
  EXPECT_EQ(text.substr(text.size() - 28),
            std::string("\r--- Tessaline+ V1.27 OS/2\r\0", 28));
  EXPECT_EQ(NetmailEntries(), std::vector<std::string>{Written(1)});
}

TEST_F(NotificationTest, RepliesInARowTakeTheNextNumbers) {
  // With only number 5 in use the next message is 6; the free numbers 1 to 4 are not filled.
  home_.WriteFile("netmail/5.MSG", "someone else's");
  Reply("2:240/1234", "Bert_Boss");
  Reply("2:240/1234", "Bert_Boss",
        {{kStoredHostLine, SegmentLineKind::kHost, 0x001, ""}});
  // The second call has a new NotificationReply without a list of names, so it has to find message
  // 6 in the directory in order to take 7.
  EXPECT_EQ(NetmailEntries(),
            (std::vector<std::string>{"5.MSG", Written(6), Written(7)}));
  EXPECT_EQ(LogEntries(), (std::vector<std::string>{
                              "# Writing " + settings_.netmailDir + "6.MSG",
                              "# Writing " + settings_.netmailDir + "7.MSG"}));
}

TEST_F(NotificationTest, TheRepliesOfOneRunCountTheirSerialsOn) {
  // One object for both replies, as within a single run: its NetmailWriter keeps the serials from
  // one Start to the next.
  NotificationReply reply(context_);
  for (int i = 0; i < 2; ++i) {
    reply.Start(ParseNetAddress("2:240/1234"), "Bert_Boss");
    reply.Finish(false);
  }
  EXPECT_NE(TextOf(1).find("\x01MSGID: 2:240/5 3577fa9b\r"), std::string::npos);
  EXPECT_NE(TextOf(2).find("\x01MSGID: 2:240/5 3577fa9c\r"), std::string::npos);
  // The serial went from 3577fa9b to 3577fa9c by counting on. The reply did not wait for the clock
  // to move in order to get a new one.
  EXPECT_TRUE(env_.sleeps.empty());
}

TEST_F(NotificationTest, RunsWithAnUnusableSerialStoreRepeatNoMsgid) {
  // Held all the while by a run on another host: each run says so once and
  // its serials follow the clock, one per second, so that the next run,
  // started at once, repeats none of them.
  home_.WriteFile("netmail/tesslin-2-240-5-0.ser.tesslin-00000000-1-1-held",
                  "3577fc00\r\n");
  settings_.language = Language::kGerman;
  std::vector<std::string> msgids;
  int number = 0;
  // Each turn is one run with a reply object of its own and two messages, which makes four MSGID
  // lines in all.
  for (int run = 0; run < 2; ++run) {
    NotificationReply reply(context_);
    for (int i = 0; i < 2; ++i) {
      reply.Start(ParseNetAddress("2:240/1234"), "Bert_Boss");
      ASSERT_TRUE(reply.Finish(false));
      for (const std::string& line : SplitTextLines(TextOf(++number))) {
        // rfind with position 0 matches at the start of the line only.
        if (line.rfind("\x01MSGID: ", 0) == 0) msgids.push_back(line);
      }
    }
  }
  // Counted before the set is built: four lines were found and all four differ. The set alone
  // could not tell a missing line from a repeated one.
  ASSERT_EQ(msgids.size(), 4u);
  EXPECT_EQ(std::set<std::string>(msgids.begin(), msgids.end()).size(), 4u);
  const std::string told =
      "! MSGID-Seriennummernspeicher " + settings_.netmailDir +
      "tesslin-2-240-5-0.ser unbrauchbar: " + ErrorText(EBUSY) +
      "; Seriennummern folgen der Uhr, eine je Sekunde";
  const std::vector<std::string> log = LogEntries();
  // One warning for each of the two runs, not one for each of the four replies.
  EXPECT_EQ(std::count(log.begin(), log.end(), told), 2);
}

TEST_F(NotificationTest, AReplyThatCannotBeStoredIsAWarningNotAWrite) {
  settings_.netmailDir = home_.Path("missing/");
  EXPECT_FALSE(Reply("2:240/1234", "Bert_Boss"));
  // The failed store must not have created the directory on the way.
  EXPECT_FALSE(PathExists(settings_.netmailDir));
  // The serial store in that directory cannot be made either.
  EXPECT_EQ(LogEntries(),
            (std::vector<std::string>{
                "! MSGID serial store " + settings_.netmailDir +
                    "tesslin-2-240-5-0.ser unusable: " + ErrorText(ENOENT) +
                    "; serials follow the clock, one per second",
                "! Reply not written to " + settings_.netmailDir + ": " +
                    ErrorText(ENOENT)}));
}

TEST_F(NotificationTest, AnAbandonedReplyLeavesNothing) {
  {
    // The block ends the reply's life before the last checks, so they also cover what its
    // destructor leaves behind.
    NotificationReply reply(context_);
    reply.Start(ParseNetAddress("2:240/1234"), "Bert_Boss");
    reply.AddErrorBlock(kStoredHostLine, SegmentLineKind::kHost, 0x001, "");
    // The message is on disk under a temporary name from Start on, which is why Abandon has
    // something to remove.
    EXPECT_EQ(NetmailEntries().size(), 1u) << "the temporary file";
    reply.Abandon();
    EXPECT_TRUE(NetmailEntries().empty());
    // The next update is answered as usual, and a second Start drops a
    // reply never finished.
    reply.Start(ParseNetAddress("2:240/1234"), "Bert_Boss");
    // Of these two starts just the second is finished, so a single message with the number 1 may
    // remain at the end.
    reply.Start(ParseNetAddress("2:240/1234"), "Bert_Boss");
    EXPECT_TRUE(reply.Finish(false));
    // Nothing is started now: these store and log nothing.
    reply.AddErrorBlock(kStoredHostLine, SegmentLineKind::kHost, 0x001, "");
    // Finish has cleared the started state, so this call returns false, and the Abandon after it
    // must leave the stored message in place.
    EXPECT_FALSE(reply.Finish(true));
    reply.Abandon();
  }
  EXPECT_EQ(NetmailEntries(), std::vector<std::string>{Written(1)});
  // The one line belongs to the reply that was stored. Neither the abandoned reply, nor the one
  // dropped by the second Start, nor the calls after Finish may add another.
  EXPECT_TRUE(LogEntries().size() == 1);
}

}  // namespace
}  // namespace tess
