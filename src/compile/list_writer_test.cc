#include "compile/list_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/list_crc.h"
#include "core/list_header.h"
#include "core/log.h"
#include "core/log_test_support.h"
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
  EXPECT_EQ(BossLine("12345", netNode), "Boss,12345:" + std::string(244, '1'));
}

// One list directory with a body in the 3D work file.
class FinishListTest : public ::testing::Test {
 protected:
  FinishListTest() {
    settings.listDir = dir.Path("list/");
    settings.list3DName = "PNTLST3D";
    settings.list4DName = "PNTLST4D";
    settings.listName = "REGION24";
    std::filesystem::create_directories(settings.listDir);
    day = ComputePublicationDay(env.now, kNoPublishDay);
  }

  std::string ListPath() const {
    return ListFileName(settings, "PNTLST3D", day.dayText);
  }

  // The log lines of the given marker, without marker, date and time.
  std::vector<std::string> LogTexts(std::string_view marker) const {
    std::vector<std::string> texts;
    for (const std::string& entry : ReadLogEntries(dir.Path("tesslin.log"))) {
      if (entry.starts_with(marker))
        texts.push_back(entry.substr(marker.size()));
    }
    return texts;
  }

  ScopedTempDir dir;
  FakeEnv env;
  Settings settings;
  Log log{env, dir.Path("tesslin.log"), "V1.27 DOS"};
  Context context{settings, env, log};
  PublicationDay day;
};

TEST_F(FinishListTest, PutsHeaderInFrontOfTheBodyAndReplacesTheDaysList) {
  const std::string body = ";A Prolog\r\n,1,Point,Town,Op,-Unpublished-\r\n";
  dir.WriteFile("list/PNTLST3D.$$$", body);
  dir.WriteFile("list/PNTLST3D.156", "old list of the same day\r\n");
  dir.WriteFile("list/PNTLST3D.149", "last week's list\r\n");

  ASSERT_TRUE(FinishList(context, day, ListForm::k3D, BodyState::kComplete));

  const uint16_t crc = UpdateListCrc(0, body);
  EXPECT_EQ(
      dir.ReadFile("list/PNTLST3D.156"),
      HeaderLine("REGION24", day.Date(), day.dayText, Language::kEnglish, crc) +
          "\r\n" + body);
  EXPECT_EQ(dir.ReadFile("list/PNTLST3D.149"), "last week's list\r\n");
  EXPECT_EQ(
      env.recording_console().text(),
      "Writing 3D list.\nCalculating CRC : " + std::to_string(crc) + "\n\n");
  EXPECT_EQ(LogTexts("# "), (std::vector<std::string>{
                                "Writing 3D list.",
                                "Calculating CRC : " + std::to_string(crc)}));
  EXPECT_TRUE(LogTexts("! ").empty());
}

TEST_F(FinishListTest, LogTextsInGerman) {
  settings.language = Language::kGerman;
  dir.WriteFile("list/PNTLST4D.$$$", "123456789");
  ASSERT_TRUE(FinishList(context, day, ListForm::k4D, BodyState::kComplete));
  EXPECT_EQ(env.recording_console().text(),
            "Schreibe 4D-Liste.\nBerechne CRC : 12739\n\n");
}

TEST_F(FinishListTest, FailuresLeaveTheEarlierListAndAreReported) {
  struct Case {
    const char* what;
    BodyState body;
    bool writeBody;
    std::vector<std::string> warnings;
  };
  const std::string listPath = ListPath();
  const std::string workPath = WorkFileName(settings, "PNTLST3D");
  const Case cases[] = {
      {"body not written in full",
       BodyState::kIncomplete,
       true,
       {"List not published: " + listPath}},
      {"body missing",
       BodyState::kComplete,
       false,
       {"Cannot read " + workPath + ": " + ErrorText(ENOENT),
        "List not published: " + listPath}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveFile(dir.Path("tesslin.log"));
    RemoveFile(workPath);
    dir.WriteFile("list/PNTLST3D.156", "earlier list\r\n");
    if (c.writeBody) dir.WriteFile("list/PNTLST3D.$$$", ";A Body\r\n");

    EXPECT_FALSE(FinishList(context, day, ListForm::k3D, c.body));

    EXPECT_EQ(dir.ReadFile("list/PNTLST3D.156"), "earlier list\r\n");
    EXPECT_EQ(LogTexts("! "), c.warnings);
    EXPECT_EQ(LogTexts("# "), std::vector<std::string>{"Writing 3D list."});
  }
}

TEST_F(FinishListTest, ListThatCannotBeWrittenIsReported) {
  dir.WriteFile("list/PNTLST3D.$$$", ";A Body\r\n");
  std::filesystem::create_directory(ListPath());

  EXPECT_FALSE(FinishList(context, day, ListForm::k3D, BodyState::kComplete));

  EXPECT_TRUE(IsDirectory(ListPath()));
  const std::vector<std::string> warnings = LogTexts("! ");
  ASSERT_EQ(warnings.size(), 2u);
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
