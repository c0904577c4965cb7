/*
 * Runs whole compiles in a temporary directory with a fake clock, console and archiver, then
 * compares the published files, the log and the deletions with exact expected text. The base
 * fixture sets up stored segments, prolog, epilog and nodelist; derived fixtures narrow it to the
 * segments alone and to a second compile of the same day. A test changes the settings or files
 * first and compiles after, since a compile reads both as it finds them. The last tests leave the
 * compile aside and check the list figures, once against a plain count over random lists.
 */
#include "compile/compile_pointlists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "compile/compile_test_support.h"
#include "compile/list_figures.h"
#include "listfile/list_crc.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "segment/segment_line.h"
#include "testing/crlf_text.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

// The third field, 249/100, becomes "Boss,2:249/100" in the 4D list and, with the number 24853 and
// the sysop name, an entry of the fakenet list. The 3D list takes the line unchanged.
constexpr std::string_view kHost1 =
    "Host,24853,249/100,Hamburg,First_Last,49-40-123456,9600,XA,V32B";
constexpr std::string_view kPoint1 =
    ",1,Point_One,Hamburg,Pt_One,-Unpublished-,9600,";
// An error comment that holds a whole point line. It is copied to both lists but does not count as
// a point, so the figures of this segment are two points, 1 and 4, and not three.
constexpr std::string_view kError1 =
    ";E ,2,Point_Two,Hamburg,Pt_Two,49-40-1,1234,";
constexpr std::string_view kError2 = ";E ER#09 Unknown speed";
constexpr std::string_view kPoint4 =
    ",4,Point_Four,Hamburg,Pt_Four,-Unpublished-,9600,";
constexpr std::string_view kRegion =
    "Region,24,Region_Area,Somewhere,Reg_Coord,-Unpublished-,9600,";
constexpr std::string_view kHost2 =
    "Host,24001,2400/1,Town,A_B_C,-Unpublished-,9600,";
// Used behind two different hosts. The text is the same, but a point is counted under its boss, so
// the two copies make two points.
constexpr std::string_view kRegionPoint = ",1,P1,Town,Pt,-Unpublished-,9600,";
constexpr std::string_view kHost3 =
    "Host,24002,2400/2,Town,Sysop_Two,-Unpublished-,9600,";
constexpr std::string_view kClosing =
    ";S Pointlist compiled with Tessaline V1.27.";

// Only host lines give entries, in the order the segments are compiled; the region line has none.
// Underscores of the sysop names are shown as blanks, so A_B_C stands here as "A B C".
const std::string kFakenetListEnglish =
    CrLf({";S", ";S   - List of fakenet no. :", ";S",
          ";S     fakenet     aka               sysop",
          ";S    -----------------------------------------------------------",
          ";S      24853      2:249/100         First Last",
          ";S      24001      2:2400/1          A B C",
          ";S      24002      2:2400/2          Sysop Two", ";S"});
const std::string kFakenetListGerman =
    CrLf({";S", ";S   - Liste der Fakenet-Nummern :", ";S",
          ";S     Fakenet     Netzadresse       SysOp",
          ";S    -----------------------------------------------------------",
          ";S      24853      2:249/100         First Last",
          ";S      24001      2:2400/1          A B C",
          ";S      24002      2:2400/2          Sysop Two", ";S"});

// A DATA entry has no file: its literal line travels in `fileName`, which AddEntry writes to the
// 3D list after removing every blank.
UpdateSource Data(std::string text) {
  UpdateSource source;
  source.kind = SourceKind::kData;
  source.fakenet = -1;
  source.fileName = std::move(text);
  return source;
}

// `file` is the configured name that is looked up in the update directory in any letter case, and
// the one that warnings show, whatever the stored file is called.
UpdateSource Segment(SourceKind kind, int32_t fakenet, std::string file) {
  UpdateSource source;
  source.kind = kind;
  source.fakenet = fakenet;
  source.fileName = std::move(file);
  return source;
}

// Stored segments of a host (saved by its boss's mailer in lower case),
// of a region with two hosts, and a host whose segment is missing;
// prolog and epilog with empty lines.  Compiled on Wednesday 3 June 1998
// for Friday.
class CompilePointlistsTest : public ::testing::Test, public CompileFixture {
 protected:
  CompilePointlistsTest() {
    // 3 June 1998 is a Wednesday; with publishDay 5 the lists are for Friday 5 June. That is day
    // 31 + 28 + 31 + 30 + 31 + 5 = 156 of the year, hence the extension .156 of everything
    // published here.
    env.now = LocalTime{1998, 6, 3, 21, 30, 0, 0};
    settings.updateDir = dir.Path("update/");
    settings.listName = "REGION24";
    settings.ownZone = "2";
    settings.ownZoneNumber = 2;
    settings.publishDay = 5;
    settings.prologFile = dir.Path("prolog.txt");
    // Every boss of the stored segments is listed.
    settings.nodelistName = dir.Path("NODELIST");
    // The lines below a Zone and a Host line take their zone and net, so ",100,Boss" is 2:249/100.
    // The bosses without special standing cause no "! " line, which lets other tests compare the
    // warnings as a whole.
    dir.WriteFile("NODELIST.150", CrLf({";A Nodelist for Friday, May 29, 1998",
                                        "Zone,2,Z", "Host,249,N", ",100,Boss",
                                        "Host,2400,N", ",1,B", ",2,B"}));
    settings.epilogFile = dir.Path("epilog.txt");
    settings.fakenetListFile = dir.Path("fakenet.lst");
    // The order here is the order in the lists. KeeperViewTest reaches the region entry by its
    // index 4, so an entry put in before it moves that index.
    settings.updateSources = {
        Data(";A Data, line"),
        Segment(SourceKind::kHost, 24853, "BOSS100.PNT"),
        Segment(SourceKind::kHost, 24900, "MISSING.PNT"),
        Data(";Second"),
        Segment(SourceKind::kRegion, 24, "REGION.PNT"),
    };
    // The empty lines in the prolog and around the epilog's text must not reach the lists:
    // CopyNonEmptyLines drops them.
    dir.WriteFile("prolog.txt", ";A Prolog one\r\n\r\n;A Prolog two\r\n");
    dir.WriteFile("epilog.txt", "\r\n;A Epilog\r\n\r\n");
    // Lines that are not kept: the password line, separators, remarks, a
    // line beginning with a blank and a lower-case "host,".
    dir.WriteFile("update/boss100.pnt",
                  "; password SECRET\n;\n" + std::string(kHost1) + "\n" +
                      std::string(kPoint1) + "\n" + std::string(kError1) +
                      "\n" + std::string(kError2) +
                      "\n; a remark of the boss\n"
                      " ,3,Blank_Lead,Hamburg,Pt_Three,-Unpublished-,9600,\n" +
                      std::string(kPoint4) + "\nhost,1,lower,case,line\n");
    // This file ends its lines with CR LF and the boss's with LF alone; both come out with CR LF
    // in the lists. The single ";" lines are separators of the stored copy and are dropped, so a
    // separator in a list is one the compile wrote itself.
    dir.WriteFile("update/REGION.PNT", CrLf({";", kRegion, kHost2, kRegionPoint,
                                             kHost3, kRegionPoint, ";"}));
  }

  // The nodelist object is made anew for each compile, so a nodelist a test has written or deleted
  // since the last one is taken into account.
  PublishedLists Compile() {
    NewestNodelist nodelist(context);
    return CompilePointlists(context, nodelist);
  }
};

// The CRC in the header line equals the CRC of every byte behind it.
void ExpectHeaderCrcMatchesBody(const std::string& list) {
  // The header ends at the first CR LF; the two bytes of that line end belong to neither part. The
  // ASSERT lines leave only this helper, not the test that called it.
  const size_t headerEnd = list.find("\r\n");
  ASSERT_NE(headerEnd, std::string::npos);
  const std::string header = list.substr(0, headerEnd);
  // Searched from the end, because the CRC is the last thing in the header and the text before it,
  // list name included, is not fixed.
  const size_t colon = header.rfind(" : ");
  ASSERT_NE(colon, std::string::npos);
  EXPECT_EQ(header.substr(colon + 3),
            std::to_string(UpdateListCrc(0, list.substr(headerEnd + 2))));
}

// With comments on, a ";" goes before each host, region and DATA entry and once behind the last
// entry. The included fakenet list comes after the epilog and before the closing line.
TEST_F(CompilePointlistsTest, EnglishWithCommentsAndFakenetList) {
  settings.withComments = true;
  settings.includeFakenetList = true;

  Compile();

  // CRCs computed independently over the expected bodies.
  const std::string expected3D =
      CrLf({";A REGION24 Pointlist for Friday, June 05, 1998 -- Day number "
            "156 : 63094",
            ";A Prolog one",
            ";A Prolog two",
            ";",
            ";AData,line",
            ";",
            kHost1,
            kPoint1,
            kError1,
            kError2,
            kPoint4,
            ";",
            ";Second",
            ";",
            kRegion,
            ";",
            kHost2,
            kRegionPoint,
            ";",
            kHost3,
            kRegionPoint,
            ";",
            ";A Epilog"}) +
      kFakenetListEnglish + CrLf({kClosing});
  // The 4D list gets neither the DATA lines nor the region line, and not their separators either.
  // The points behind the region's hosts stay, now under Boss lines.
  const std::string expected4D =
      CrLf({";A REGION24 Pointlist for Friday, June 05, 1998 -- Day number "
            "156 : 12434",
            ";A Prolog one", ";A Prolog two", ";", "Boss,2:249/100", kPoint1,
            kError1, kError2, kPoint4, ";", "Boss,2:2400/1", kRegionPoint, ";",
            "Boss,2:2400/2", kRegionPoint, ";", ";A Epilog"}) +
      kFakenetListEnglish + CrLf({kClosing});
  EXPECT_EQ(dir.ReadFile("list/PNTLST3D.156"), expected3D);
  EXPECT_EQ(dir.ReadFile("list/PNTLST4D.156"), expected4D);
  // The file beside the lists must hold the very lines the lists include.
  EXPECT_EQ(dir.ReadFile("fakenet.lst"), kFakenetListEnglish);
  ExpectHeaderCrcMatchesBody(dir.ReadFile("list/PNTLST3D.156"));
  ExpectHeaderCrcMatchesBody(dir.ReadFile("list/PNTLST4D.156"));

  // Work files and temporary files are gone.
  EXPECT_EQ(FindMatching(settings.listDir + "*"),
            (std::vector<std::string>{settings.listDir + "PNTLST3D.156",
                                      settings.listDir + "PNTLST4D.156"}));
  // The console order follows from PublishList finishing one form, figures included, before it
  // starts the next. The 3 bosses are the host lines, the region not counted; the 4 points are 1
  // and 4 of 249/100 and one each of 2400/1 and 2400/2.
  EXPECT_EQ(env.recording_console().text(),
            "Writing 3D list.\nCalculating CRC : 63094\n\n"
            "3D list: 3 bosses, 4 points\n"
            "Writing 4D list.\nCalculating CRC : 12434\n\n"
            "4D list: 3 bosses, 4 points\n");
  EXPECT_EQ(LogTexts("# "),
            (std::vector<std::string>{
                "Writing 3D list.", "Calculating CRC : 63094",
                "3D list: 3 bosses, 4 points", "Writing 4D list.",
                "Calculating CRC : 12434", "4D list: 3 bosses, 4 points"}));
  // MISSING.PNT is configured but not stored: a source without a segment is left out without a
  // warning.
  EXPECT_TRUE(LogTexts("! ").empty());
}

// Without comments no separator is written at all, not even the one behind the last entry. The
// CRCs therefore differ from the English ones in more than the language, which appears in the
// header, outside the CRC, and in the fakenet list, here not included.
TEST_F(CompilePointlistsTest, GermanWithoutCommentsOrIncludedFakenetList) {
  settings.language = Language::kGerman;
  settings.withComments = false;
  settings.includeFakenetList = false;

  Compile();

  const std::string expected3D =
      CrLf({";A REGION24 Pointliste fuer Freitag, den 05. Juni 1998 -- "
            "Tag-Nummer 156 : 53743",
            ";A Prolog one", ";A Prolog two", ";AData,line", kHost1, kPoint1,
            kError1, kError2, kPoint4, ";Second", kRegion, kHost2, kRegionPoint,
            kHost3, kRegionPoint, ";A Epilog", kClosing});
  const std::string expected4D =
      CrLf({";A REGION24 Pointliste fuer Freitag, den 05. Juni 1998 -- "
            "Tag-Nummer 156 : 2891",
            ";A Prolog one", ";A Prolog two", "Boss,2:249/100", kPoint1,
            kError1, kError2, kPoint4, "Boss,2:2400/1", kRegionPoint,
            "Boss,2:2400/2", kRegionPoint, ";A Epilog", kClosing});
  EXPECT_EQ(dir.ReadFile("list/PNTLST3D.156"), expected3D);
  EXPECT_EQ(dir.ReadFile("list/PNTLST4D.156"), expected4D);
  // Written all the same, only not included.
  EXPECT_EQ(dir.ReadFile("fakenet.lst"), kFakenetListGerman);
  EXPECT_EQ(env.recording_console().text(),
            "Schreibe 3D-Liste.\nBerechne CRC : 53743\n\n"
            "3D-Liste: 3 Bosse, 4 Points\n"
            "Schreibe 4D-Liste.\nBerechne CRC : 2891\n\n"
            "4D-Liste: 3 Bosse, 4 Points\n");
}

// Three ways of having no input are passed over in silence here: no update directory, no
// configured prolog, and an epilog that is configured but does not exist. None of them counts as a
// part that could not be read, so the lists are still published.
TEST_F(CompilePointlistsTest, NothingStoredYet) {
  std::filesystem::remove_all(settings.updateDir);
  settings.prologFile.clear();
  settings.epilogFile = dir.Path("no-such-epilog.txt");
  settings.withComments = true;
  settings.updateSources = {Segment(SourceKind::kHost, 24853, "BOSS100.PNT"),
                            Segment(SourceKind::kRegion, 24, "REGION.PNT")};

  Compile();

  // The head and the closing ";S" with no entry between them: the list is started and ended
  // whether or not a host line was found.
  const std::string fakenetHead =
      CrLf({";S", ";S   - List of fakenet no. :", ";S",
            ";S     fakenet     aka               sysop",
            ";S    -----------------------------------------------------------",
            ";S"});
  EXPECT_EQ(dir.ReadFile("fakenet.lst"), fakenetHead);
  for (const char* name : {"list/PNTLST3D.156", "list/PNTLST4D.156"}) {
    SCOPED_TRACE(name);
    const std::string list = dir.ReadFile(name);
    // The two absent segments write no separator, so the only ";" is the one behind the last
    // entry. With no boss in either list, both bodies are the same.
    const std::string body = CrLf({";"}) + fakenetHead + CrLf({kClosing});
    EXPECT_EQ(list.substr(list.find("\r\n") + 2), body);
    ExpectHeaderCrcMatchesBody(list);
  }
}

// Asking for the fakenet list to be included has no effect while no file is configured for it. It
// must not count as a missing part either, or the lists would stay back.
TEST_F(CompilePointlistsTest, WithoutFakenetListFile) {
  settings.fakenetListFile.clear();
  settings.includeFakenetList = true;
  settings.updateSources = {Segment(SourceKind::kHost, 24853, "BOSS100.PNT")};

  Compile();

  const std::string list = dir.ReadFile("list/PNTLST4D.156");
  EXPECT_EQ(list.substr(list.find("\r\n") + 2),
            CrLf({";A Prolog one", ";A Prolog two", "Boss,2:249/100", kPoint1,
                  kError1, kError2, kPoint4, ";A Epilog", kClosing}));
  EXPECT_FALSE(PathExists(dir.Path("fakenet.lst")));
}

TEST_F(CompilePointlistsTest, SecondCompileOfTheDayReplacesItsLists) {
  // A list of another day, to show that replacing the day's own lists touches no other.
  dir.WriteFile("list/PNTLST3D.149", "last week\r\n");
  Compile();
  const std::string first = dir.ReadFile("list/PNTLST3D.156");

  // The boss's segment is gone since: the new lists of the day say so.
  RemoveFile(dir.Path("update/boss100.pnt"));
  Compile();

  const std::string second = dir.ReadFile("list/PNTLST3D.156");
  EXPECT_NE(second, first);
  // The segment is looked up again by each compile, so a deleted one is gone from the next lists,
  // and the header gets a CRC of the new body.
  EXPECT_EQ(second.find("Host,24853"), std::string::npos);
  ExpectHeaderCrcMatchesBody(second);
  EXPECT_EQ(dir.ReadFile("list/PNTLST3D.149"), "last week\r\n");
}

// With no directory for the work files, neither body can be written. The compile goes on to its
// end all the same and reports each form.
TEST_F(CompilePointlistsTest, MissingListDirectoryPublishesNothing) {
  std::filesystem::remove_all(settings.listDir);
  dir.WriteFile("fakenet.lst", "last week's\r\n");

  Compile();

  EXPECT_FALSE(PathExists(settings.listDir));
  const std::string work3D = settings.listDir + "PNTLST3D.$$$";
  const std::string work4D = settings.listDir + "PNTLST4D.$$$";
  const std::string list3D = settings.listDir + "PNTLST3D.156";
  const std::string list4D = settings.listDir + "PNTLST4D.156";
  const std::string missing = ": " + ErrorText(ENOENT);
  // The bodies of both forms are closed before either list is finished, so the two write failures
  // stand ahead of the first "List not published".
  EXPECT_EQ(LogTexts("! "),
            (std::vector<std::string>{"Cannot write " + work3D + missing,
                                      "Cannot write " + work4D + missing,
                                      "List not published: " + list3D,
                                      "List not published: " + list4D}));
  // No CRC and no figures follow: they belong to a body that is complete and to a list that was
  // published.
  EXPECT_EQ(LogTexts("# "),
            (std::vector<std::string>{"Writing 3D list.", "Writing 4D list."}));
  // Nor the fakenet list of those lists: last week's stays beside last
  // week's lists.
  EXPECT_EQ(dir.ReadFile("fakenet.lst"), "last week's\r\n");
}

// The body of the 3D list is complete here and only its final name is taken, by a directory. The
// failure must stay with that form; the 4D list is published as usual.
TEST_F(CompilePointlistsTest, ListTargetThatIsADirectoryKeepsTheOtherList) {
  std::filesystem::create_directory(settings.listDir + "PNTLST3D.156");

  Compile();

  EXPECT_TRUE(IsDirectory(settings.listDir + "PNTLST3D.156"));
  ExpectHeaderCrcMatchesBody(dir.ReadFile("list/PNTLST4D.156"));
  const std::vector<std::string> warnings = LogTexts("! ");
  ASSERT_EQ(warnings.size(), 2u);
  // Only the start is compared, since the system's words for this failure differ between
  // platforms.
  EXPECT_TRUE(warnings[0].starts_with("Cannot write " + settings.listDir +
                                      "PNTLST3D.156: "));
  EXPECT_EQ(warnings[1],
            "List not published: " + settings.listDir + "PNTLST3D.156");
  // Work files are deleted after both forms are through, whether they were published or not.
  EXPECT_FALSE(PathExists(settings.listDir + "PNTLST3D.$$$"));
  EXPECT_FALSE(PathExists(settings.listDir + "PNTLST4D.$$$"));
}

// The lists would lack the part they are configured to include.
TEST_F(CompilePointlistsTest, FakenetListThatCannotBeWrittenKeepsListsBack) {
  // The fakenet file fails on opening, which marks a part as missing, and that makes both forms
  // incomplete. Were the list not included in them, the same failure would be logged and the lists
  // published.
  settings.fakenetListFile = dir.Path("missing-dir/fakenet.lst");
  settings.includeFakenetList = true;

  Compile();

  EXPECT_EQ(
      LogTexts("! "),
      (std::vector<std::string>{
          "Cannot write " + settings.fakenetListFile + ": " + ErrorText(ENOENT),
          "List not published: " + settings.listDir + "PNTLST3D.156",
          "List not published: " + settings.listDir + "PNTLST4D.156"}));
  EXPECT_FALSE(PathExists(settings.listDir + "PNTLST3D.156"));
  EXPECT_FALSE(PathExists(settings.listDir + "PNTLST4D.156"));
}

// Checks the order of a full run: both lists, then both pointdiffs, then the archives of the lists
// and those of the pointdiffs. Pointdiffs are packed only when every configured one was built, as
// here.
TEST_F(CompilePointlistsTest, GermanRunWithPointdiffsAndPackingInOrder) {
  settings.language = Language::kGerman;
  settings.diff3DName = "PNTDIF3D";
  settings.diff4DName = "PNTDIF4D";
  settings.archiveDir = settings.listDir;
  settings.arcCommand = "packer -a";
  settings.arcExtension = "Z";
  settings.options.makeDiffs = true;
  settings.options.packLists = true;
  // An exit code other than 0 is shown as "(rc=2)" after each call and does not keep the next file
  // from being packed.
  env.programExitCode = 2;
  // Last week's lists, found by the date in their header.
  const std::string older =
      ";A Net Pointliste fuer Freitag, den 29. Mai 1998 -- Tag-Nummer 149 : 1";
  for (const char* name : {"list/PNTLST3D.149", "list/PNTLST4D.149"}) {
    dir.WriteFile(name, CrLf({older, ";A Prolog one"}));
  }

  Compile();

  const std::string console = env.recording_console().text();
  const std::string packing =
      "Erstelle 3D-Pointdiff.\n\n"
      "Erstelle 4D-Pointdiff.\n\n"
      "Packe Pointliste " +
      settings.listDir +
      "PNTLST3D.Z56 mit eingestelltem Packer.\n(rc=2)\n"
      "Packe Pointliste " +
      settings.listDir +
      "PNTLST4D.Z56 mit eingestelltem Packer.\n(rc=2)\n"
      "Packe Pointdiff " +
      settings.listDir +
      "PNTDIF3D.Z56 mit eingestelltem Packer.\n(rc=2)\n"
      "Packe Pointdiff " +
      settings.listDir + "PNTDIF4D.Z56 mit eingestelltem Packer.\n(rc=2)\n\n";
  // Guards the subtraction below, which would wrap round on a console text shorter than the
  // expected end.
  ASSERT_GE(console.size(), packing.size());
  EXPECT_EQ(console.substr(console.size() - packing.size()), packing);
  EXPECT_TRUE(console.starts_with("Schreibe 3D-Liste.\n"));
  ASSERT_EQ(env.programCalls.size(), 4u);
  // The last call packs the 4D pointdiff. The archive is given with its full path but the packed
  // file by its bare name, so the call works only from the directory checked next. In the name
  // Z56, the extension Z is followed by the last two digits of day 156.
  EXPECT_EQ(env.programCalls[3].arguments,
            (std::vector<std::string>{"-a", settings.listDir + "PNTDIF4D.Z56",
                                      "PNTDIF4D.156"}));
  EXPECT_EQ(env.programCalls[3].workingDirectory, settings.listDir);
  // Both pointdiffs start from the older header and keep the prolog line.
  const std::string diff3D = dir.ReadFile("list/PNTDIF3D.156");
  // A pointdiff begins with the header of the list it starts from. D1 and A1 then replace that
  // header with the new one, and C1 copies the prolog line both lists share.
  EXPECT_TRUE(diff3D.starts_with(CrLf({older, "D1", "A1"})));
  EXPECT_NE(diff3D.find("\r\nC1\r\n"), std::string::npos);
  EXPECT_TRUE(PathExists(dir.Path("list/PNTDIF4D.156")));
}

TEST_F(CompilePointlistsTest, PointLinesKeepTheirKeywordInBothLists) {
  settings.prologFile.clear();
  settings.epilogFile.clear();
  settings.fakenetListFile.clear();
  // The segment is stored below under exactly this spelling. Where file names are case-sensitive,
  // the fixture's boss100.pnt lies beside it, and the expected points hold only if the exact name
  // is taken first.
  settings.updateSources = {Segment(SourceKind::kHost, 24853, "BOSS100.PNT")};
  // As the update processing stores them; a keyword in another spelling
  // was not written by it and is no point line.
  dir.WriteFile("update/BOSS100.PNT",
                CrLf({kHost1, "Pvt,1,P,T,S,-unpublished-,9600,MO",
                      "Point,2,P,T,S,-unpublished-,9600,MO",
                      "Hold,3,P,T,S,-unpublished-,9600,MO",
                      "Down,4,P,T,S,-unpublished-,9600,MO",
                      "pvt,5,P,T,S,-unpublished-,9600,MO",
                      "Hub,6,P,T,S,-unpublished-,9600,MO"}));
  Compile();
  const std::string points = CrLf({"Pvt,1,P,T,S,-unpublished-,9600,MO",
                                   "Point,2,P,T,S,-unpublished-,9600,MO",
                                   "Hold,3,P,T,S,-unpublished-,9600,MO",
                                   "Down,4,P,T,S,-unpublished-,9600,MO"});
  const std::string list3D = dir.ReadFile("list/PNTLST3D.156");
  const std::string list4D = dir.ReadFile("list/PNTLST4D.156");
  EXPECT_EQ(list3D.substr(list3D.find("\r\n") + 2),
            CrLf({kHost1}) + points + CrLf({kClosing}));
  EXPECT_EQ(list4D.substr(list4D.find("\r\n") + 2),
            CrLf({"Boss,2:249/100"}) + points + CrLf({kClosing}));
}

// The lists without prolog, epilog and fakenet list, for the tests that
// look at the segments alone.
class KeeperViewTest : public CompilePointlistsTest {
 protected:
  KeeperViewTest() {
    settings.prologFile.clear();
    settings.epilogFile.clear();
    settings.fakenetListFile.clear();
    // Entry 4 is REGION.PNT. The boss of a region source is this address, 2:24/0, and not the
    // first host line of its segment; the warning about stale segments names it.
    settings.updateSources[4].bossAddress = NetAddress{2, 24, 0, 0};
  }
  // Returns the list behind its header, whose CRC is checked on the way, so the tests compare
  // bodies without spelling out date and CRC.
  std::string Body(const std::string& name) {
    const std::string list = dir.ReadFile("list/" + name);
    ExpectHeaderCrcMatchesBody(list);
    return list.substr(list.find("\r\n") + 2);
  }
};

// The warnings name the same two bosses with DROPGONE off and on; only then do the lists change.
// Leaving out starts at the host line of the boss and ends at the next host or region line, so the
// region line and 2400/1 stay while 2400/2 goes with its point.
TEST_F(KeeperViewTest, BossesThatLeftTheNodelistAreNamedAndMayBeLeftOut) {
  // Newer than the fixture's: 249/100 is Down, 2400/2 is listed in zone 1
  // only.
  dir.WriteFile("NODELIST.151",
                CrLf({";A Nodelist for Saturday, May 30, 1998", "Zone,1,Z",
                      "Host,2400,N", ",2,Elsewhere", "Zone,2,Z", "Host,249,N",
                      "Down,100,Gone", "Host,2400,N", ",1,B"}));
  // No separators, as comments are off. Both bosses that left are still in these lists: without
  // DROPGONE they are named and nothing more.
  const std::string kept3D = CrLf(
      {";AData,line", kHost1, kPoint1, kError1, kError2, kPoint4, ";Second",
       kRegion, kHost2, kRegionPoint, kHost3, kRegionPoint, kClosing});
  const std::string kept4D = CrLf({"Boss,2:249/100", kPoint1, kError1, kError2,
                                   kPoint4, "Boss,2:2400/1", kRegionPoint,
                                   "Boss,2:2400/2", kRegionPoint, kClosing});
  struct Case {
    bool dropGone;
    std::string list3D;
    std::string list4D;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {false,
       kept3D,
       kept4D,
       {"Boss 2:249/100 (BOSS100.PNT): listed Down in the nodelist",
        "Boss 2:2400/2 (REGION.PNT): not in the nodelist"}},
      {true,
       CrLf(
           {";AData,line", ";Second", kRegion, kHost2, kRegionPoint, kClosing}),
       CrLf({"Boss,2:2400/1", kRegionPoint, kClosing}),
       {"Boss 2:249/100 (BOSS100.PNT): listed Down in the nodelist, left out "
        "of the lists",
        "Boss 2:2400/2 (REGION.PNT): not in the nodelist, left out of the "
        "lists"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropGone);
    settings.dropGoneBosses = c.dropGone;
    // The log grows from compile to compile; without this the second case would also see the
    // warnings of the first.
    std::filesystem::remove(LogPath());
    Compile();
    EXPECT_EQ(Body("PNTLST3D.156"), c.list3D);
    EXPECT_EQ(Body("PNTLST4D.156"), c.list4D);
    EXPECT_EQ(LogTexts("! "), c.warnings);
    // The stored copies stay for the day the boss comes back.
    EXPECT_TRUE(PathExists(dir.Path("update/boss100.pnt")));
  }
}

// The cut must shorten the name alone: date and CRC at the end of the header have to survive it,
// or the CRC could not be found again below.
TEST_F(KeeperViewTest, ANameTooLongForTheHeaderIsCutWithAWarning) {
  settings.listName = std::string(300, 'N');
  Compile();
  const std::vector<std::string> warnings = LogTexts("! ");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(
      warnings[0].starts_with("NAME is too long for the header line, cut to "))
      << warnings[0];
  const std::string list = dir.ReadFile("list/PNTLST3D.156");
  const std::string header = list.substr(0, list.find("\r\n"));
  // The header, its line end not counted, must fit in 255 characters; a name of 300 would go over
  // that by itself.
  EXPECT_LE(header.size(), 255u);
  ExpectHeaderCrcMatchesBody(list);
}

TEST_F(KeeperViewTest, WithoutANodelistNobodyIsLookedUp) {
  std::filesystem::remove(dir.Path("NODELIST.150"));
  // DROPGONE leaves out every boss that does not count as listed. Without a nodelist all must
  // count as listed, or the lists would lose all their hosts. One warning covers the run, however
  // many hosts are looked up.
  settings.dropGoneBosses = true;
  Compile();
  EXPECT_EQ(LogTexts("! "),
            std::vector<std::string>{"No nodelist to be read at " +
                                     dir.Path("NODELIST") +
                                     ", bosses not looked up."});
  EXPECT_NE(Body("PNTLST3D.156").find(kHost1), std::string::npos);
}

// A segment is stale when it is more than 30 days old, not at 30. From 1 January to 3 June are 153
// days; from 4 May to 3 June exactly 30, so the region segment is not yet named.
TEST_F(KeeperViewTest, StaleSegmentsAreNamed) {
  settings.staleDays = 30;
  // The clock says 3 June 1998.
  ASSERT_EQ(SetModifiedTime(dir.Path("update/boss100.pnt"),
                            LocalTime{1998, 1, 1, 12, 0, 0, 0}),
            0);
  ASSERT_EQ(SetModifiedTime(dir.Path("update/REGION.PNT"),
                            LocalTime{1998, 5, 4, 23, 59, 0, 0}),
            0);
  Compile();
  EXPECT_EQ(LogTexts("! "),
            std::vector<std::string>{
                "Segment BOSS100.PNT of 2:249/100 not updated for 153 days"});

  // One day earlier makes it 31 days, and the region is named as well.
  ASSERT_EQ(SetModifiedTime(dir.Path("update/REGION.PNT"),
                            LocalTime{1998, 5, 3, 0, 0, 0, 0}),
            0);
  settings.language = Language::kGerman;
  std::filesystem::remove(LogPath());
  Compile();
  EXPECT_EQ(LogTexts("! "),
            (std::vector<std::string>{
                "Segment BOSS100.PNT von 2:249/100 nicht erneuert seit 153 "
                "Tagen",
                "Segment REGION.PNT von 2:24/0 nicht erneuert seit 31 Tagen"}));
}

// Lists are judged by the date in their text and archives by the time they were written, which is
// why the tests below write dates into the one and set the modified time of the other.
TEST_F(KeeperViewTest, KeepDaysDeletesWhatWasPublishedLongerAgo) {
  settings.keepDays = 14;  // 5 June: everything before 22 May goes
  settings.diff3DName = "PNTDIF3D";
  settings.archiveDir = settings.listDir;
  settings.arcExtension = "Z";
  // The day number in these headers is 0 throughout: the date is what a list is judged by.
  const auto header = [](const char* date) {
    return std::string(";A Net Pointlist for ") + date + " -- Day number 0";
  };
  dir.WriteFile("list/PNTLST3D.135", CrLf({header("Friday, May 15, 1998")}));
  dir.WriteFile("list/PNTLST3D.149", CrLf({header("Friday, May 29, 1998")}));
  // With no date its age is unknown, and such a file is kept.
  dir.WriteFile("list/PNTLST3D.120", CrLf({";A a list without a date"}));
  // Old lists are found in any letter case, and the log names the file as it is spelled on disk.
  dir.WriteFile("list/pntlst4d.100", CrLf({header("Friday, April 10, 1998")}));
  // Laid out as a pointdiff: the header of the list it starts from, the two commands, then the
  // header of the list it leads to. Pointdiffs of a configured name are cleaned up even in a run
  // that makes none.
  dir.WriteFile("list/PNTDIF3D.135",
                CrLf({header("Friday, May 8, 1998"), "D1", "A1",
                      header("Friday, May 15, 1998")}));
  dir.WriteFile("list/PNTDIF3D.149",
                CrLf({header("Friday, May 22, 1998"), "D1", "A1",
                      header("Friday, May 29, 1998")}));
  dir.WriteFile("list/PNTLST3D.Z35", "an archive");
  dir.WriteFile("list/PNTLST3D.Z49", "an archive");
  ASSERT_EQ(SetModifiedTime(dir.Path("list/PNTLST3D.Z35"),
                            LocalTime{1998, 5, 15, 23, 0, 0, 0}),
            0);
  ASSERT_EQ(SetModifiedTime(dir.Path("list/PNTLST3D.Z49"),
                            LocalTime{1998, 5, 29, 23, 0, 0, 0}),
            0);

  Compile();

  // The complete directory is compared, so a file deleted too many shows as well as one left over.
  std::vector<std::string> left;
  for (const std::string& path : FindMatching(settings.listDir + "*")) {
    left.push_back(BaseName(path));
  }
  EXPECT_EQ(left, (std::vector<std::string>{"PNTDIF3D.149", "PNTLST3D.120",
                                            "PNTLST3D.149", "PNTLST3D.156",
                                            "PNTLST3D.Z49", "PNTLST4D.156"}));
  const std::vector<std::string> info = LogTexts("# ");
  for (const char* name :
       {"PNTLST3D.135", "pntlst4d.100", "PNTDIF3D.135", "PNTLST3D.Z35"}) {
    EXPECT_NE(std::find(info.begin(), info.end(),
                        "Old file deleted: " + settings.listDir + name),
              info.end())
        << name;
  }
}

// Weekly lists and pointdiffs of Friday 29 May (day 149) with KEEPDAYS 1:
// the compile for 5 June deletes everything older than 4 June but the
// lists that day's pointdiffs start from.
class SameDayAgainTest : public KeeperViewTest {
 protected:
  SameDayAgainTest() {
    // The cutoff of 4 June lies after 29 May, so by age alone the first compile would delete the
    // lists of day 149. A second compile of the day then had nothing to start its pointdiffs from.
    settings.keepDays = 1;
    settings.diff3DName = "PNTDIF3D";
    settings.diff4DName = "PNTDIF4D";
    settings.options.makeDiffs = true;
    for (const char* name : {"list/PNTLST3D.149", "list/PNTLST4D.149"}) {
      dir.WriteFile(name, CrLf({kLastWeek, kHost1, kPoint1, kClosing}));
    }
  }

  // The boss sends an update after the first compile of the day.
  void LateUpdate() {
    // Replaces the stored segment: the error comments are gone and point 5 is new. The lists of a
    // late compile therefore differ from the first ones in body and CRC.
    dir.WriteFile("update/boss100.pnt",
                  CrLf({kHost1, kPoint1, kPoint4,
                        ",5,Point_Five,Hamburg,Pt_Five,-Unpublished-,9600,"}));
  }

  // Splits at CR LF and leaves the line ends out. The last line must be ended too, since each step
  // goes on two bytes behind the line end it found; an empty file gives no lines.
  std::vector<std::string> FileLines(const std::string& name) {
    std::vector<std::string> lines;
    const std::string text = dir.ReadFile(name);
    for (size_t start = 0, end; start < text.size(); start = end + 2) {
      end = text.find("\r\n", start);
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

  static constexpr std::string_view kLastWeek =
      ";A Net Pointlist for Friday, May 29, 1998 -- Day number 149 : 0";
};

TEST_F(SameDayAgainTest, ALateCompileOfTheDayBuildsItsPointdiffsAnew) {
  Compile();
  LateUpdate();
  Compile();

  for (const char* form : {"3D", "4D"}) {
    SCOPED_TRACE(form);
    const std::vector<std::string> diff =
        FileLines("list/PNTDIF" + std::string(form) + ".156");
    const std::vector<std::string> list =
        FileLines("list/PNTLST" + std::string(form) + ".156");
    // The four lines a pointdiff of these lists opens with: last week's header, D1, A1 and the new
    // header. The checks below use the first and the fourth.
    ASSERT_GE(diff.size(), 4u);
    ASSERT_FALSE(list.empty());
    // From last week's list to the list of the late compile.
    EXPECT_EQ(diff[0], kLastWeek);
    // The new header carries the CRC of the late list, so a pointdiff left from the first compile
    // would fail here.
    EXPECT_EQ(diff[3], list[0]);
    EXPECT_NE(std::find(list.begin(), list.end(),
                        ",5,Point_Five,Hamburg,Pt_Five,-Unpublished-,9600,"),
              list.end());
  }
  // Nothing was removed as stale: a pointdiff that is built again replaces the one of the first
  // compile.
  EXPECT_EQ(LogTexts("! "), std::vector<std::string>{});
}

// A late compile whose lists stay back leaves the day's earlier lists
// published, so its pointdiffs lead to them, as the first compile made
// them.
TEST_F(SameDayAgainTest, ALateCompileWhoseListsStayBackLeadsToTheEarlierOnes) {
  Compile();
  const std::string diff3D = dir.ReadFile("list/PNTDIF3D.156");
  const std::string diff4D = dir.ReadFile("list/PNTDIF4D.156");
  const std::string list3D = dir.ReadFile("list/PNTLST3D.156");
  ASSERT_FALSE(diff3D.empty());
  ASSERT_FALSE(diff4D.empty());
  // A prolog that cannot be read keeps the lists of the late compile back.
  settings.prologFile = dir.Path("prolog");
  // A directory of that name is found but cannot be read as text. Unlike a prolog that does not
  // exist, this counts as a missing part and holds back both forms.
  ASSERT_TRUE(std::filesystem::create_directory(settings.prologFile));
  // Deleted so that the pointdiffs compared at the end can only come from the second compile.
  ASSERT_EQ(RemoveFile(dir.Path("list/PNTDIF3D.156")), 0);
  ASSERT_EQ(RemoveFile(dir.Path("list/PNTDIF4D.156")), 0);
  LateUpdate();
  Compile();

  // The late update is in the stored segment but must show in none of these files. For a form that
  // stayed back, MakePointdiffs reads the day's list from disk and builds from that, not from the
  // new body.
  EXPECT_EQ(dir.ReadFile("list/PNTLST3D.156"), list3D);
  EXPECT_EQ(dir.ReadFile("list/PNTDIF3D.156"), diff3D);
  EXPECT_EQ(dir.ReadFile("list/PNTDIF4D.156"), diff4D);
}

// Should the lists it starts from be gone all the same (the keeper moved
// them away), the pointdiff of the first compile would lead to a list that
// is no longer published.
TEST_F(SameDayAgainTest, APointdiffThatCannotBeBuiltAgainIsRemoved) {
  Compile();
  ASSERT_TRUE(PathExists(dir.Path("list/PNTDIF3D.156")));
  // Without both lists of day 149 no pointdiff can be built, yet the new lists are published. In
  // that combination the day's earlier pointdiffs are removed, each with a warning.
  ASSERT_EQ(RemoveFile(dir.Path("list/PNTLST3D.149")), 0);
  ASSERT_EQ(RemoveFile(dir.Path("list/PNTLST4D.149")), 0);
  LateUpdate();
  std::filesystem::remove(LogPath());
  Compile();

  EXPECT_FALSE(PathExists(dir.Path("list/PNTDIF3D.156")));
  EXPECT_FALSE(PathExists(dir.Path("list/PNTDIF4D.156")));
  EXPECT_EQ(LogTexts("! "),
            (std::vector<std::string>{
                "Pointdiff " + settings.listDir +
                    "PNTDIF3D.156 removed: it leads to the list this compile "
                    "replaced.",
                "Pointdiff " + settings.listDir +
                    "PNTDIF4D.156 removed: it leads to the list this compile "
                    "replaced."}));
}

// Archives hold no year and are judged by the day they were written: one
// run whose archiver failed, or a week without -A, must not leave a name
// without any archive.
TEST_F(KeeperViewTest, KeepDaysKeepsTheNewestArchiveOfEachName) {
  // Both archives, of 15 and 29 May, lie before the cutoff of 4 June, so age would remove them
  // both.
  settings.keepDays = 1;
  settings.archiveDir = settings.listDir;
  settings.arcCommand = "packer -a";
  settings.arcExtension = "Z";
  struct Case {
    const char* name;
    bool packLists;
    int exitCode;
    std::vector<std::string> left;
  };
  // After a failed archiver no old archive is deleted, so both stay. A run that does not pack has
  // no failed archive and does delete, but leaves the newest of the name, as a successful run
  // does.
  const Case cases[] = {
      {"archiver failed", true, 2, {"PNTLST3D.Z35", "PNTLST3D.Z49"}},
      {"packed in this run", true, 0, {"PNTLST3D.Z49"}},
      {"not packed in this run", false, 0, {"PNTLST3D.Z49"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, written] :
         {std::pair{"list/PNTLST3D.Z35", LocalTime{1998, 5, 15, 23, 0, 0, 0}},
          std::pair{"list/PNTLST3D.Z49",
                    LocalTime{1998, 5, 29, 23, 0, 0, 0}}}) {
      // Written again for each case, since the compile of the case before may have deleted one.
      dir.WriteFile(name, "an archive");
      ASSERT_EQ(SetModifiedTime(dir.Path(name), written), 0);
    }
    settings.options.packLists = c.packLists;
    env.programExitCode = c.exitCode;

    Compile();

    // The fake archiver writes nothing.
    EXPECT_EQ(FindMatching(settings.listDir + "PNTLST3D.Z*").size(),
              c.left.size());
    // Together with the count above, this shows that exactly the named archives are left.
    for (const std::string& name : c.left) {
      EXPECT_TRUE(PathExists(settings.listDir + name)) << name;
    }
  }
}

// Compiled on Wednesday for Friday with KEEPDAYS 1, the archive written
// today lies before the cutoff (Thursday); it stays as the newest of its
// name, unless an archive written while the clock ran ahead is newer.  The
// one this run submits must stay all the same: its message names it.
TEST_F(KeeperViewTest, KeepDaysLeavesWhatThisRunSubmits) {
  settings.keepDays = 1;
  settings.archiveDir = settings.listDir;
  settings.arcCommand = "packer -a";
  settings.arcExtension = "Z";
  settings.options.packLists = true;
  Submission to4D;
  to4D.list4D = true;
  Submission to3D;
  to3D.list3D = true;
  struct Case {
    const char* name;
    std::vector<Submission> submissions;
    int exitCode;
    bool archiveLeft;
    std::string fileToSend;  // of the 4D list
  };
  // Z49, dated 20 June, is the newest of its name, so Z56 of 3 June is protected only by being
  // submitted. Submitting the 3D list does not protect the 4D archive. After the failed archiver
  // Z56 stays because that run deletes no archives at all.
  const Case cases[] = {
      {"4D list submitted", {to4D}, 0, true, "PNTLST4D.Z56"},
      {"3D list submitted", {to3D}, 0, false, "PNTLST4D.Z56"},
      {"no SUBMIT", {}, 0, false, "PNTLST4D.Z56"},
      // No archive goes after a failed archiver; the list goes instead.
      {"archiver failed", {to4D}, 2, true, "PNTLST4D.156"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.submissions = c.submissions;
    env.programExitCode = c.exitCode;
    // The fake archiver writes nothing: today's archive stands ready.
    for (const auto& [name, written] :
         {std::pair{"list/PNTLST4D.Z56", LocalTime{1998, 6, 3, 21, 30, 0, 0}},
          std::pair{"list/PNTLST4D.Z49",
                    LocalTime{1998, 6, 20, 12, 0, 0, 0}}}) {
      dir.WriteFile(name, "an archive");
      ASSERT_EQ(SetModifiedTime(dir.Path(name), written), 0);
    }

    const PublishedLists published = Compile();

    EXPECT_EQ(published.form3D.list, settings.listDir + "PNTLST3D.156");
    // What was published is put together before old files are deleted, so the archive is named
    // even in the two cases where it is then removed. With the archiver failed, it is not among
    // the packed files and the list itself is sent.
    EXPECT_EQ(published.form4D.FileToSend(), settings.listDir + c.fileToSend);
    EXPECT_EQ(PathExists(dir.Path("list/PNTLST4D.Z56")), c.archiveLeft);
    EXPECT_TRUE(PathExists(dir.Path("list/PNTLST4D.Z49")));
  }
}

// A list that stays back is not published, nor is an archive made of it.
TEST_F(CompilePointlistsTest, AListThatStaysBackIsNotPublished) {
  settings.options.packLists = true;
  settings.arcCommand = "packer -a";
  settings.arcExtension = "Z";
  settings.archiveDir = settings.listDir;
  // The directory takes the final name of the 3D list, so only the 4D list can be put in place.
  MakeDirectory(dir.Path("list/PNTLST3D.156"));
  const PublishedLists published = Compile();
  // A form that was not published has neither list nor archive in the outcome, so there is no file
  // to send for it.
  EXPECT_EQ(published.form3D.FileToSend(), "");
  EXPECT_EQ(published.form4D.list, settings.listDir + "PNTLST4D.156");
  // The archive counts as made because the archiver reported success; the fake one writes no file.
  EXPECT_EQ(published.form4D.archive, settings.listDir + "PNTLST4D.Z56");
}

// Any KEEPDAYS the configuration takes reaches back before every date.
TEST_F(KeeperViewTest, KeepDaysAtItsLargestKeepsEverything) {
  // Counted back from 5 June 1998, this many days reach almost six million years, far before the
  // year 1900 of the second list below.
  settings.keepDays = 2147483647;
  dir.WriteFile("list/PNTLST3D.100",
                CrLf({";A Net Pointlist for Friday, April 10, 1998"}));
  dir.WriteFile("list/PNTLST3D.149",
                CrLf({";A Net Pointlist for Friday, May 29, 1900"}));
  Compile();
  EXPECT_TRUE(PathExists(dir.Path("list/PNTLST3D.100")));
  EXPECT_TRUE(PathExists(dir.Path("list/PNTLST3D.149")));
}

// Points are compared under boss and number. Those of 2400/1 and 2400/2 are added, point 9 of
// 249/100 is removed, point 4 has another phone field and is changed, and point 1 is the same in
// both weeks and not mentioned.
TEST_F(KeeperViewTest, TheWeekInNumbers) {
  const std::string older = ";A Net Pointlist for Friday, May 29, 1998";
  dir.WriteFile(
      "list/PNTLST3D.149",
      CrLf({older, kHost1, kPoint1,
            ",4,Point_Four,Hamburg,Pt_Four,49-40-4,9600,",
            ",9,Point_Nine,Hamburg,Pt_Nine,-Unpublished-,9600,", kClosing}));
  dir.WriteFile(
      "list/PNTLST4D.149",
      CrLf({older, "Boss,2:249/100", kPoint1,
            ",4,Point_Four,Hamburg,Pt_Four,49-40-4,9600,",
            ",9,Point_Nine,Hamburg,Pt_Nine,-Unpublished-,9600,", kClosing}));
  Compile();
  const std::vector<std::string> info = LogTexts("# ");
  EXPECT_EQ(
      std::vector<std::string>({info[2], info[5]}),
      (std::vector<std::string>{
          "3D list: 3 bosses, 4 points; 2 added, 1 removed, 1 changed since "
          "day 149",
          "4D list: 3 bosses, 4 points; 2 added, 1 removed, 1 changed since "
          "day 149"}));
}

TEST(ListFiguresTest, CountsBossesAndPointsByTheirKeys) {
  // The figures point into the lines: both stay for the comparison.
  const std::vector<std::string_view> previousLines = {
      ";A header",
      "Host,1,240/1,T,S,1,300,",
      ",1,A,T,S,1,300,",
      ",2,B,T,S,1,300,",
      "Region,24,R,T,S,1,300,",
      ",1,C,T,S,1,300,",
      "Host,2,240/2,T,S,1,300,",
      ",1,D,T,S,1,300,"};
  // The region line is no boss, but it begins a group of its own: its point 1 is kept apart from
  // point 1 of 240/1, which gives four points.
  const ListFigures previous = CountList(previousLines);
  EXPECT_EQ(previous.bosses, 2u);
  EXPECT_EQ(previous.points, 4u);
  // Point 1 of 240/2 moved to 240/3; point 2 of 240/1 became private.
  const std::vector<std::string_view> currentLines = {
      ";A header",          "Host,1,240/1,T,S,1,300,", ",1,A,T,S,1,300,",
      "Pvt,2,B,T,S,1,300,", ";E ,3,E,T,S,1,300,",      "Region,24,R,T,S,1,300,",
      ",1,C,T,S,1,300,",    "Host,3,240/3,T,S,1,300,", ",1,D,T,S,1,300,"};
  const ListFigures current = CountList(currentLines);
  // A point that moves to another boss counts as one added and one removed, not as changed. The
  // error comment with number 3 is no point and adds nothing.
  const ListChanges changes = CompareLists(previous, current);
  EXPECT_EQ(changes.added, 1u);
  EXPECT_EQ(changes.removed, 1u);
  EXPECT_EQ(changes.changed, 1u);
}

// The figures the plain way: a map from boss key and point number to the
// last line, the boss key taken from the latest Host, Boss or Region line.
std::map<std::pair<std::string, long>, std::string> PointsByKey(
    const std::vector<std::string>& lines) {
  // Points ahead of any head line share the empty boss key. A point given twice under one boss
  // keeps its later line, as the assignment below overwrites. The number must be numeric, since
  // std::stol throws otherwise; the random lists see to that.
  std::map<std::pair<std::string, long>, std::string> points;
  std::string boss;
  for (const std::string& line : lines) {
    const NodelistFields fields = SplitNodelistFields(line);
    if (line.rfind("Host,", 0) == 0) {
      boss = std::string(fields.systemName);
    } else if (line.rfind("Boss,", 0) == 0) {
      boss = std::string(fields.number);
    } else if (line.rfind("Region,", 0) == 0) {
      // The word in front keeps region 24 apart from a boss called "24", yet lets it meet a host
      // whose name field reads "Region 24"; such points fall under one key.
      boss = "Region " + std::string(fields.number);
    } else if (line.rfind(",", 0) == 0 || line.rfind("Pvt,", 0) == 0 ||
               line.rfind("Hold,", 0) == 0 || line.rfind("Down,", 0) == 0 ||
               line.rfind("Point,", 0) == 0) {
      points[{boss, std::stol(std::string(fields.number))}] = line;
    }
  }
  return points;
}

TEST(ListFiguresTest, AgreeWithAPlainCountOnRandomLists) {
  // The seed is fixed, so a build sees the same lists in every run and a failing round can be
  // repeated.
  std::mt19937 random(3);
  const auto randomList = [&random] {
    // Keys given twice, keys of one text from different lines ("Region
    // 24", "240/1"), lines cut short, and words that are no keyword.
    const char* const kHeads[] = {"Host,1,240/1,T,S,1,300,",
                                  "Host,2,240/2,T,S,1,300,",
                                  "Boss,2:240/3",
                                  "Boss,240/1",
                                  "Region,24,R,T,S,1,300,",
                                  "Host,3,Region 24,T,S,1,300,",
                                  "Host,4",
                                  "Region,25",
                                  "Hosts,5,240/5,T,S,1,300,",
                                  "Region",
                                  ";E ,1,X,T,S,1,300,",
                                  ";S comment, with commas,"};
    const char* const kPointWords[] = {",", "Pvt,", "Hold,", "Down,", "Point,"};
    std::vector<std::string> lines = {";A header"};
    for (size_t n = random() % 60; n > 0; --n) {
      // About one line in four is a head and the rest are points. With numbers 0 to 7 and three
      // names, the same key often returns, in one list and across both, with equal or different
      // text.
      if (random() % 4 == 0) {
        lines.push_back(kHeads[random() % std::size(kHeads)]);
      } else {
        lines.push_back(std::string(kPointWords[random() % 5]) +
                        std::to_string(random() % 8) + ",P" +
                        std::to_string(random() % 3) + ",T,S,1,300,");
      }
    }
    return lines;
  };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<std::string> before = randomList();
    const std::vector<std::string> after = randomList();
    const auto plainBefore = PointsByKey(before);
    const auto plainAfter = PointsByKey(after);
    ListChanges expected;
    // Added and changed points are found from the later list, removed ones from the earlier, so no
    // key is counted twice.
    for (const auto& [key, line] : plainAfter) {
      const auto old = plainBefore.find(key);
      if (old == plainBefore.end()) {
        ++expected.added;
      } else if (old->second != line) {
        ++expected.changed;
      }
    }
    for (const auto& [key, line] : plainBefore) {
      if (!plainAfter.contains(key)) ++expected.removed;
    }

    // These are views into `before` and `after`, and the figures point into them in turn, so all
    // must live until the comparison is done.
    const std::vector<std::string_view> beforeLines(before.begin(),
                                                    before.end());
    const std::vector<std::string_view> afterLines(after.begin(), after.end());
    const ListFigures previous = CountList(beforeLines);
    const ListFigures current = CountList(afterLines);
    // Points are counted by key, so a repeated one counts once. Bosses are counted by line: the
    // same Host line given twice counts twice, while "Hosts," and Region lines do not count.
    EXPECT_EQ(current.points, plainAfter.size());
    EXPECT_EQ(current.bosses,
              static_cast<size_t>(std::count_if(
                  after.begin(), after.end(), [](const auto& line) {
                    return line.rfind("Host,", 0) == 0 ||
                           line.rfind("Boss,", 0) == 0;
                  })));
    const ListChanges changes = CompareLists(previous, current);
    EXPECT_EQ(changes.added, expected.added);
    EXPECT_EQ(changes.removed, expected.removed);
    EXPECT_EQ(changes.changed, expected.changed);
  }
}

}  // namespace
}  // namespace tess
