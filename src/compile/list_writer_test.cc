/*
 * Checks the names and generated lines of a list, then drives finishing a list through real files
 * in a test directory. A body is opened, filled line by line and closed; the state from closing it
 * goes with the body into FinishList, and the tests compare what ends up on disk, in the returned
 * lines, on the console and in the log. The fixture's settings, publication day and single body
 * are shared by the steps of a test, so a body must be opened again before it is reused. Failing
 * cases check that an earlier list survives and that the warnings come in order.
 */
#include "compile/list_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "compile/compile_test_support.h"
#include "listfile/list_crc.h"
#include "listfile/list_header.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

TEST(ListWriterTest, GeneratedLinesAndNames) {
  EXPECT_EQ(BossLine("2", "249/100"), "Boss,2:249/100");
  EXPECT_EQ(ClosingLine(), ";S Pointlist compiled with Tessaline V1.27.");
  Settings settings;
  settings.listDir = "/fido/plist/";
  settings.list3DName = "PNTLST3D";
  settings.list4DName = "PNTLST4D";
  EXPECT_EQ(ListFileName(settings, "PNTLST3D", "156"),
            "/fido/plist/PNTLST3D.156");
  EXPECT_EQ(WorkFileName(settings, "PNTLST4D"), "/fido/plist/PNTLST4D.$$$");
  EXPECT_EQ(ListBaseName(settings, ListForm::k3D), "PNTLST3D");
  EXPECT_EQ(ListBaseName(settings, ListForm::k4D), "PNTLST4D");
}

TEST(ListWriterTest, BossLineIsCutAfter255Characters) {
  // A Host line of 255 characters with an empty fakenet field leaves 249
  // for the net/node field.
  const std::string netNode(249, '1');
  // "Boss,12345:" takes 11 of the 255 characters, so 244 of the 249 digits remain and the last
  // five are cut.
  EXPECT_EQ(BossLine("12345", netNode), "Boss,12345:" + std::string(244, '1'));
}

// One list directory with a body in the 3D work file.
class FinishListTest : public ::testing::Test, public CompileFixture {
 protected:
  // The day comes from the environment's clock, and its day text must be 156: the tests spell out
  // PNTLST3D.156 as the name that ListPath() builds.
  FinishListTest() {
    settings.listName = "REGION24";
    day = ComputePublicationDay(env.now, kNoPublishDay);
  }

  std::string ListPath() const {
    return ListFileName(settings, "PNTLST3D", day.dayText);
  }

  // The 3D body of `lines`, closed.
  void WriteBody(const std::vector<std::string>& lines) {
    body_.Open(WorkFileName(settings, "PNTLST3D"));
    for (const std::string& line : lines) body_.WriteLine(line);
    // A failed ASSERT here only leaves this helper; the calling test runs on.
    ASSERT_EQ(body_.Close(context), BodyState::kComplete);
  }

  PublicationDay day;
  // Members are built after the base classes, so env from the fixture base is ready here.
  ListBody body_{env.files()};
};

TEST_F(FinishListTest, PutsHeaderInFrontOfTheBodyAndReplacesTheDaysList) {
  const std::string body = ";A Prolog\r\n,1,Point,Town,Op,-Unpublished-\r\n";
  dir.WriteFile("list/PNTLST3D.156", "old list of the same day\r\n");
  dir.WriteFile("list/PNTLST3D.149", "last week's list\r\n");
  WriteBody({";A Prolog", ",1,Point,Town,Op,-Unpublished-"});
  EXPECT_EQ(dir.ReadFile("list/PNTLST3D.$$$"), body);

  TextLines published;
  ASSERT_TRUE(FinishList(context, day, ListForm::k3D, BodyState::kComplete,
                         body_, &published));

  // The sum starts at 0 and covers the body with its CR LFs but not the header, which itself
  // carries the CRC.
  const uint16_t crc = UpdateListCrc(0, body);
  const std::string header =
      HeaderLine("REGION24", day.Date(), day.dayText, Language::kEnglish, crc);
  EXPECT_EQ(dir.ReadFile("list/PNTLST3D.156"), header + "\r\n" + body);
  EXPECT_EQ(published.lines,
            (std::vector<std::string_view>{header, ";A Prolog",
                                           ",1,Point,Town,Op,-Unpublished-"}));
  EXPECT_EQ(body_.TakeText(), "");
  EXPECT_EQ(dir.ReadFile("list/PNTLST3D.149"), "last week's list\r\n");
  // The console gets an empty line after the CRC; the log checked below has just the two texts.
  EXPECT_EQ(
      env.recording_console().text(),
      "Writing 3D list.\nCalculating CRC : " + std::to_string(crc) + "\n\n");
  EXPECT_EQ(LogTexts("# "), (std::vector<std::string>{
                                "Writing 3D list.",
                                "Calculating CRC : " + std::to_string(crc)}));
  EXPECT_TRUE(LogTexts("! ").empty());
}

// The CRC is taken in blocks as the body grows, and the lines handed on
// are those a reader of the file gets, also where the reader cuts a line
// the body wrote whole.
TEST_F(FinishListTest, LargeBodyKeepsItsCrcAndItsLinesAsRead) {
  struct Case {
    std::vector<std::string> last;  // behind 5000 point lines
    size_t linesRead;               // of the body
  };
  // Counts are 5000 plus what a reader makes of the last lines. An empty line counts, and an
  // overlong one is cut but stays one line. A lone CR or LF ends a line, so "a\rb" and ";S end"
  // give three. ^Z ends the text: "a" is the last line read, giving 5001. The blank after \x1A
  // keeps the b from being taken as a further hex digit.
  const Case kCases[] = {
      {{"", ";S end"}, 5002},
      {{std::string(255, 'x'), std::string(300, 'x')}, 5002},
      {{"a\rb", ";S end"}, 5003},
      {{"a\nb", "c\r\nd"}, 5004},
      {{"a\x1A b", ";S never read"}, 5001},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.last));
    std::vector<std::string> lines;
    for (int i = 0; i < 5000; ++i) {
      lines.push_back("," + std::to_string(i) +
                      ",Point,Town,Op,-Unpublished-,9600,");
    }
    lines.insert(lines.end(), c.last.begin(), c.last.end());
    WriteBody(lines);
    const std::string body = dir.ReadFile("list/PNTLST3D.$$$");
    // The 5000 point lines alone make 203890 bytes, against the 131072 asked for here; shorter or
    // fewer lines could make the body too small for this test.
    ASSERT_GT(body.size(), 2 * 65536u);

    TextLines published;
    ASSERT_TRUE(FinishList(context, day, ListForm::k3D, BodyState::kComplete,
                           body_, &published));

    const std::string list = dir.ReadFile("list/PNTLST3D.156");
    // The first CR LF in the list ends the header, so the body starts two bytes after it.
    EXPECT_EQ(list.substr(list.find("\r\n") + 2), body);
    EXPECT_EQ(FindHeaderCrc(list.substr(0, list.find("\r\n"))),
              UpdateListCrc(0, body));
    TextLines read;
    ASSERT_EQ(ReadTextLines(env.files(), ListPath(), &read), 0);
    // Reading the list back gives the reference; the extra line in the count below is the header.
    EXPECT_EQ(published.lines, read.lines);
    EXPECT_EQ(published.lines.size(), c.linesRead + 1);
  }
}

TEST_F(FinishListTest, LogTextsInGerman) {
  settings.language = Language::kGerman;
  body_.Open(WorkFileName(settings, "PNTLST4D"));
  body_.WriteLine("123456789");
  TextLines published;
  // Close runs before FinishList is entered, and the body is passed by reference, so the order in
  // which the arguments are evaluated does not matter.
  ASSERT_TRUE(FinishList(context, day, ListForm::k4D, body_.Close(context),
                         body_, &published));
  EXPECT_EQ(env.recording_console().text(),
            "Schreibe 4D-Liste.\nBerechne CRC : " +
                std::to_string(UpdateListCrc(0, "123456789\r\n")) + "\n\n");
}

TEST_F(FinishListTest, FailuresLeaveTheEarlierListAndAreReported) {
  struct Case {
    const char* what;
    std::string workPath;
    BodyState state;  // as the compile found the body, before closing it
    std::vector<std::string> warnings;
  };
  const std::string listPath = ListPath();
  const std::string workPath = WorkFileName(settings, "PNTLST3D");
  // The directory "nodir" does not exist, hence ENOENT. Open reports nothing; the warning comes
  // from Close.
  const std::string noPlace = dir.Path("nodir/PNTLST3D.$$$");
  const Case cases[] = {
      {"a part of the body missing",
       workPath,
       BodyState::kIncomplete,
       {"List not published: " + listPath}},
      {"work file cannot be made",
       noPlace,
       BodyState::kComplete,
       {"Cannot write " + noPlace + ": " + ErrorText(ENOENT),
        "List not published: " + listPath}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the log would still hold the lines of the previous case, and the exact
    // comparisons below would fail.
    RemoveFile(LogPath());
    dir.WriteFile("list/PNTLST3D.156", "earlier list\r\n");
    body_.Open(c.workPath);
    body_.WriteLine(";A Body");
    const BodyState closed = body_.Close(context);
    // An incomplete state found earlier wins over a clean close. In the first case the work file
    // closes complete, yet the list must not be published.
    const BodyState state =
        c.state == BodyState::kIncomplete ? c.state : closed;
    TextLines published;

    EXPECT_FALSE(
        FinishList(context, day, ListForm::k3D, state, body_, &published));

    EXPECT_EQ(dir.ReadFile("list/PNTLST3D.156"), "earlier list\r\n");
    EXPECT_EQ(LogTexts("! "), c.warnings);
    // No CRC line appears: an incomplete body is turned down before its CRC is logged.
    EXPECT_EQ(LogTexts("# "), std::vector<std::string>{"Writing 3D list."});
    EXPECT_TRUE(published.lines.empty());
  }
}

TEST_F(FinishListTest, ListThatCannotBeWrittenIsReported) {
  WriteBody({";A Body"});
  // A directory under the list's name makes publishing fail although the body is complete.
  std::filesystem::create_directory(ListPath());

  TextLines published;
  EXPECT_FALSE(FinishList(context, day, ListForm::k3D, BodyState::kComplete,
                          body_, &published));

  EXPECT_TRUE(IsDirectory(ListPath()));
  const std::vector<std::string> warnings = LogTexts("! ");
  ASSERT_EQ(warnings.size(), 2u);
  // Only the start is compared, as the error text behind it is left open.
  EXPECT_TRUE(warnings[0].starts_with("Cannot write " + ListPath() + ": "));
  EXPECT_EQ(warnings[1], "List not published: " + ListPath());
  // Nothing of the attempt is left in the list directory.
  EXPECT_EQ(FindMatching(settings.listDir + "*"),
            (std::vector<std::string>{settings.listDir + "PNTLST3D.$$$",
                                      ListPath()}));
}

TEST_F(FinishListTest, DeleteWorkFilesRemovesWhatExists) {
  dir.WriteFile("list/PNTLST3D.$$$", "x");
  dir.WriteFile("list/PNTLST3D.156", "list");
  DeleteWorkFiles(context);  // the 4D work file is missing: no harm
  EXPECT_FALSE(PathExists(WorkFileName(settings, "PNTLST3D")));
  EXPECT_TRUE(PathExists(ListPath()));
}

}  // namespace
}  // namespace tess
