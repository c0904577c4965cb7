/*
 * Checks SubmitLists by what it leaves behind: the bytes of the stored messages and the log lines.
 * The fixture's Submit turns short texts into submissions and runs them against made-up published
 * lists, with a fixed clock so that dates and serials can be compared exactly. One test compares a
 * whole message byte for byte, a table covers which lists go where, and the rest take the edge of
 * the path length, the failures and the German texts. The files to be sent are never created, as
 * only their paths matter here.
 */
#include "compile/list_submission.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "context/log.h"
#include "context/settings.h"
#include "msgarea/message_serial.h"
#include "msgarea/netmail_test_support.h"
#include "msgarea/stored_message.h"
#include "platform/file_system.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "util/net_address.h"

namespace tess {
namespace {

// The MSGID serial of the first message from a home directory at the fake
// clock's 5 June 1998 14:03:07: its seconds since 1970.
constexpr uint32_t kSerial = 0x3577fa9b;

// Lists published without archives; "" for a list not published.
PublishedLists Lists(const std::string& list3D, const std::string& list4D) {
  PublishedLists published;
  published.form3D.list = list3D;
  published.form4D.list = list4D;
  return published;
}

class ListSubmissionTest : public ::testing::Test, public NetmailFixture {
 protected:
  // The sender is a point, so its number 5 has to appear in a FMPT line; the header words hold
  // only net and node.
  ListSubmissionTest() : NetmailFixture("2:240/1.5") {
    env_.now = {1998, 6, 5, 14, 3, 7, 0};
  }

  void Submit(const std::vector<std::string>& lines,
              const PublishedLists& published) {
    // Cleared so that one test can submit several times, as the table test does, without earlier
    // lines being sent again.
    settings_.submissions.clear();
    for (const std::string& line : lines) {
      // The words read roughly; configuration_test reads them as the
      // configuration does.
      Submission submission;
      // The address is all that stands before the first blank, so it must come first in the line;
      // the other words may follow in any order.
      submission.address = ParseNetAddress(line.substr(0, line.find(' ')));
      submission.list3D = line.find("3D") != std::string::npos;
      submission.list4D = line.find("4D") != std::string::npos;
      submission.crash = line.find("CRASH") != std::string::npos;
      submission.hold = line.find("HOLD") != std::string::npos;
      submission.direct = line.find("DIRECT") != std::string::npos;
      settings_.submissions.push_back(submission);
    }
    SubmitLists(context_, published);
  }
};

// Compares one complete message. The 4D list has an archive, and the archive is expected as the
// subject instead of the list; the 3D list is published too but not named, so only one message may
// appear.
TEST_F(ListSubmissionTest, TheFileGoesAsAFileAttachOfTheNetmailDirectory) {
  settings_.killSentReplies = true;
  const std::string archive = home_.Path("PNTLST4D.Z59");
  PublishedLists published =
      Lists(home_.Path("PNTLST3D.159"), home_.Path("PNTLST4D.159"));
  published.form4D.archive = archive;
  Submit({"2:2/20.3 4D CRASH DIRECT"}, published);

  // All zero at first, so each header field that is not filled in below is expected to be zero.
  std::string header(190, '\0');
  header.replace(0, 19, "Tessaline V1.27 DOS");
  header.replace(36, 5, "SysOp");
  header.replace(72, archive.size(), archive);
  // The clock's odd second 7 is expected as 6 here, while the MSGID serial still counts the full 7
  // seconds.
  header.replace(144, 19, "05 Jun 98  14:03:06");
  // The addressee's point 3 has no word among these; it is expected in the TOPT line of the body.
  PutWord(header, 166, 20);   // destNode
  PutWord(header, 168, 1);    // origNode
  PutWord(header, 172, 240);  // origNet
  PutWord(header, 174, 2);    // destNet
  // private, crash, file attached, kill/sent, local
  PutWord(header, 186, 0x0001 | 0x0002 | 0x0010 | 0x0080 | 0x0100);
  // The literals are split before FMPT and FLAGS because F is a hexadecimal digit and would
  // otherwise be taken into the escape.
  EXPECT_EQ(Message(1),
            header + Body({"\x01INTL 2:2/20 2:240/1",
                           "\x01"
                           "FMPT 5",
                           "\x01TOPT 3",
                           "\x01MSGID: 2:240/1.5 " + SerialText(kSerial),
                           "\x01PID: Tessaline+ V1.27 DOS",
                           "\x01"
                           "FLAGS DIR",
                           "--- Tessaline+ V1.27 DOS"}));
  EXPECT_EQ(NetmailEntries(),
            std::vector<std::string>{std::string("1") + MessageExtension()});
  EXPECT_EQ(LogEntries(), (std::vector<std::string>{
                              "# Submitting " + archive + " to 2:2/20.3",
                              "# Writing " + settings_.netmailDir + "1.MSG"}));
}

TEST_F(ListSubmissionTest, EachLineSendsTheListsItNames) {
  struct Case {
    std::vector<std::string> lines;
    PublishedLists published;
    // Per message: its subject and attribute word.
    std::vector<std::pair<std::string, uint16_t>> messages;
    std::vector<std::string> warnings;
  };
  // Full paths as the subject takes them: the scratch home's.
  const std::string p3 = home_.Path("P3.159");
  const std::string p4 = home_.Path("P4.159");
  // One character over the limit: with a home path of 30 characters the name gets 42 letters, 72
  // in all.
  const std::string tooLong =
      home_.Path(std::string(kMaxSubjectLength + 1 - home_.path().size(), 'd'));
  const Case cases[] = {
      {{"2:2/20 3D 4D"}, Lists(p3, p4), {{p3, 0x0111}, {p4, 0x0111}}, {}},
      {{"2:2/20 3D HOLD", "1:1/0 3D 4D"},
       Lists(p3, p4),
       {{p3, 0x0311}, {p3, 0x0111}, {p4, 0x0111}},
       {}},
      {{"2:2/20 3D 4D"},
       Lists("", p4),
       {{p4, 0x0111}},
       {"! 3D list not published in this run, not submitted to 2:2/20"}},
      {{"2:2/20 3D 4D"},
       Lists(tooLong, p4),
       {{p4, 0x0111}},
       {"! Path longer than the 71 characters of a subject, not submitted: " +
        tooLong + " to 2:2/20"}},
      {{"2:2/20 3D 4D"},
       Lists(home_.Path("fido points/P3.159"), p4),
       {{p4, 0x0111}},
       {"! Path with a blank, where a subject's file name ends, not "
        "submitted: " +
        home_.Path("fido points/P3.159") + " to 2:2/20"}},
      {{}, Lists(p3, p4), {}, {}},
  };
  for (const Case& c : cases) {
    // An empty case has no last line to show, and back() must not be called on an empty vector.
    SCOPED_TRACE(c.lines.empty() ? "no SUBMIT" : c.lines.back());
    RemoveFile(log_.path());
    // Old messages go too, so that each case numbers its own from 1 and the loop below can read
    // them by count.
    for (const std::string& name : NetmailEntries()) {
      RemoveFile(settings_.netmailDir + name);
    }
    Submit(c.lines, c.published);
    std::vector<std::pair<std::string, uint16_t>> messages;
    for (size_t n = 1; n <= NetmailEntries().size(); ++n) {
      const std::string bytes = Message(static_cast<int>(n));
      // The fields are read at fixed offsets, so a message shorter than its header has to stop the
      // test here.
      ASSERT_GE(bytes.size(), 190u);
      messages.emplace_back(Field(bytes, 72, 72), WordAt(bytes, 186));
    }
    EXPECT_EQ(messages, c.messages);
    std::vector<std::string> warnings;
    // Only warnings are compared; the "# " lines about submitting and writing are left out.
    for (const std::string& entry : LogEntries()) {
      if (entry.rfind("! ", 0) == 0) warnings.push_back(entry);
    }
    EXPECT_EQ(warnings, c.warnings);
  }
}

// A subject of exactly the width of the field is the whole path: one more
// character and the tosser would look for another file.
TEST_F(ListSubmissionTest, APathOfTheSubjectsFullWidthIsSent) {
  // The lengths are unsigned: with a longer home path the subtraction below would wrap to a huge
  // count.
  ASSERT_LT(home_.path().size(), kMaxSubjectLength);
  const std::string path =
      home_.Path(std::string(kMaxSubjectLength - home_.path().size(), 'd'));
  Submit({"2:2/20 3D"}, Lists(path, ""));
  ASSERT_EQ(NetmailEntries().size(), 1u);
  // The 71 characters and one closing zero byte fill the 72 bytes of the subject field.
  EXPECT_EQ(Message(1).substr(72, 72), path + '\0');
}

TEST_F(ListSubmissionTest, NothingIsSentWithoutANetmailDirectory) {
  settings_.netmailDir.clear();
  Submit({"2:2/20 3D"}, Lists(home_.Path("P3.159"), ""));
  // The whole log is compared, so a "# Submitting" line would fail the test as well.
  EXPECT_EQ(LogEntries(),
            std::vector<std::string>{
                "! NETMAIL: not set, the lists are not submitted."});
}

TEST_F(ListSubmissionTest, AMessageThatCannotBeStoredIsAWarning) {
  // The setting is not empty, so the first check lets it pass and the error only shows when the
  // message is stored.
  settings_.netmailDir = home_.Path("missing/");
  Submit({"2:2/20 3D"}, Lists(home_.Path("P3.159"), ""));
  const std::vector<std::string> log = LogEntries();
  ASSERT_FALSE(log.empty());
  // Only the last entry is compared, as the "# Submitting" line is logged before the store is
  // tried.
  EXPECT_EQ(log.back(), "! Submission not written to " + settings_.netmailDir +
                            ": " + ErrorText(ENOENT));
}

// One list goes and one is missing, so both kinds of line are seen in German; the "# Writing" line
// is expected in English all the same.
TEST_F(ListSubmissionTest, GermanLogLines) {
  settings_.language = Language::kGerman;
  Submit({"2:2/20 3D 4D"}, Lists(home_.Path("P3.159"), ""));
  EXPECT_EQ(LogEntries(),
            (std::vector<std::string>{
                "# Sende " + home_.Path("P3.159") + " an 2:2/20",
                "# Writing " + settings_.netmailDir + "1.MSG",
                "! 4D-Liste in diesem Lauf nicht veroeffentlicht, nicht "
                "gesendet an 2:2/20"}));
}

}  // namespace
}  // namespace tess
