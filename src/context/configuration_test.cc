/*
 * Feeds configuration lines to the parser and compares the resulting Settings, log file and
 * console text with expected values. Most tests go through Apply, which parses lines held in
 * memory; the others write a TESSLIN.CFG into a temporary home directory and call
 * ReadConfiguration, which also resets old values, refuses clashing directories and creates
 * missing ones. A fixture holds the temporary directory, the fake environment, the log and a
 * settings template. The log outlives a single Apply call, so a table test that expects exact log
 * entries removes the log file before each case.
 */
#include "context/configuration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "context/log_test_support.h"
#include "context/reply_texts.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

// Expected once, ahead of the first entry. A run that logs nothing leaves LogText() empty, without
// even this header, which is how tests prove silence. The version part has to match the string
// handed to log_ in the fixture's constructor.
constexpr char kLogHeader[] =
    "Tessaline V1.27 DOS - Pointlist-Utility - Logfile\r\n\r\n";

class ConfigurationTest : public ::testing::Test {
 protected:
  // The log lies inside the temporary directory and gets its environment from env_. The entries
  // expected below carry one constant time stamp, so they depend on the fake environment and not
  // on the clock of the machine.
  ConfigurationTest() : log_(env_, home_.Path("TESSLIN.LOG"), "V1.27 DOS") {
    settings_.homeDir = home_.path();
    settings_.options.configFileName = home_.Path("TESSLIN.CFG");
  }

  // Parses the lines into fresh settings of the given flavour.
  Settings Apply(const std::vector<std::string>& lines,
                 Flavour flavour = Flavour::kDos) {
    // Works on a copy, so a table case starts from the template and not from what the case before
    // it set. The log is not copied: warnings of successive calls collect in the same file.
    Settings settings = settings_;
    settings.flavour = flavour;
    ApplyConfigurationLines(lines, &settings, log_);
    return settings;
  }

  // Returns the raw text with header, time stamps and CR LF line ends. Tests that care only about
  // the messages use ReadLogEntries instead, whose entries are compared without header and stamp.
  std::string LogText() { return home_.ReadFile("TESSLIN.LOG"); }

  // The order of these members matters: C++ initialises them as declared, and log_ is built from
  // env_ and a path in home_. Moving log_ up would use both before they exist. Destruction runs
  // the other way, so the log goes before its directory.
  ScopedTempDir home_;
  FakeEnv env_;
  Log log_;
  Settings settings_;
};

TEST_F(ConfigurationTest, EmptyFileGivesTheDefaults) {
  home_.WriteFile("TESSLIN.CFG", "");
  Settings settings = settings_;
  // Language and speed list are set to non-default values first, so the checks below can tell a
  // reset from a field that was never touched. The list must come back as the three default speeds
  // with 1200 gone, so the defaults replace old entries and are not appended to them.
  settings.language = Language::kGerman;  // left from nothing earlier
  settings.speedList = {"1200"};
  ASSERT_EQ(ReadConfiguration(RealFiles(), &settings, log_),
            ConfigurationResult::kRead);

  EXPECT_EQ(settings.updateDir, "");
  EXPECT_EQ(settings.netmailDir, "");
  EXPECT_EQ(settings.listDir, "");
  EXPECT_EQ(settings.wasteDir, "");
  EXPECT_EQ(settings.archiveDir, "");
  EXPECT_TRUE(settings.inboundDirs.empty());
  EXPECT_TRUE(settings.updateSources.empty());
  EXPECT_EQ(settings.speedList,
            (std::vector<std::string>{"300", "2400", "9600"}));
  // Weekdays are numbered 0 for Sunday to 6 for Saturday, as the PublishDay test shows, so 7 is
  // the value for no day chosen.
  EXPECT_EQ(settings.publishDay, 7);
  EXPECT_EQ(settings.language, Language::kEnglish);
  EXPECT_EQ(settings.ownAddress, NetAddress{});
  EXPECT_FALSE(settings.withComments);
  EXPECT_TRUE(settings.includeFakenetList);
  EXPECT_FALSE(settings.killSentReplies);
  EXPECT_FALSE(settings.pointPhoneFromHost);
  EXPECT_FALSE(settings.errorCrashFlag);
  EXPECT_EQ(settings.prologFile, "");
  EXPECT_EQ(settings.arcCommand, "");
  EXPECT_EQ(settings.arcExtension, "");
  EXPECT_EQ(settings.replyTexts.texts, LoadDefaultReplyTexts().texts);
  // The settings of the run itself are left alone.
  EXPECT_EQ(settings.homeDir, home_.path());
  EXPECT_EQ(settings.options.configFileName, home_.Path("TESSLIN.CFG"));
  // Nothing was created, so nothing was logged.
  EXPECT_EQ(LogText(), "");
}

TEST_F(ConfigurationTest, MissingOrUnreadableFileIsNotFound) {
  Settings settings = settings_;
  EXPECT_EQ(ReadConfiguration(RealFiles(), &settings, log_),
            ConfigurationResult::kNotFound);
  // The name now leads to a directory, which exists but cannot be read as a file. The result has
  // to be the same as for a missing file, again without a log entry.
  settings.options.configFileName = home_.path();  // an empty -C
  EXPECT_EQ(ReadConfiguration(RealFiles(), &settings, log_),
            ConfigurationResult::kNotFound);
  EXPECT_EQ(LogText(), "");
}

TEST_F(ConfigurationTest, FileOfAnotherLetterCaseIsFound) {
  // The settings ask for TESSLIN.CFG, so where the file system tells letter case apart, the reader
  // has to look for other spellings of the name. The value also shows that NAME is stored in upper
  // case.
  home_.WriteFile("tesslin.cfg", "NAME lower\r\n");
  Settings settings = settings_;
  ASSERT_EQ(ReadConfiguration(RealFiles(), &settings, log_),
            ConfigurationResult::kRead);
  EXPECT_EQ(settings.listName, "LOWER");
}

TEST_F(ConfigurationTest, WordSettings) {
  TESSLINE_POSIX_ONLY(PosixNeed::kSlashSeparator);
  // Keywords match in any letter case and after leading blanks, and the value is the next word, so
  // "; rejected ones" does not reach the waste directory. Directories gain a closing slash, while
  // NODELIST stays as written because it names a file. NAME is turned to upper case, but the PLIST
  // and PDIFF names keep theirs. ZONE keeps five characters, and its number comes from the
  // shortened text: 123456 becomes "12345" and 12345. An unknown keyword such as FOO is passed
  // over.
  const Settings s = Apply({
      "; a comment line", "",
      "UPDATEC:/x",  // keyword glued to its value
      "Update /srv/Points/Upd", "  waste /srv/Points/Waste ; rejected ones",
      "NETMAIL /srv/Mail/Netmail", "PNTLIST /srv/Lists", "ARCLIST /srv/Arc",
      "NODELIST /srv/Nodelist/NodeList", "name Region24", "ZONE 123456",
      "ADDRESS 2:240/5.7", "PLIST3D Points24", "PLIST4D Points4d",
      "PDIFF3D PDiff24", "PDIFF4D PDiff4d", "FOO bar",
      "NAME Region25",  // a later line replaces an earlier one
  });
  EXPECT_EQ(s.updateDir, "/srv/Points/Upd/");
  EXPECT_EQ(s.wasteDir, "/srv/Points/Waste/");
  EXPECT_EQ(s.netmailDir, "/srv/Mail/Netmail/");
  EXPECT_EQ(s.listDir, "/srv/Lists/");
  EXPECT_EQ(s.archiveDir, "/srv/Arc/");
  EXPECT_EQ(s.nodelistName, "/srv/Nodelist/NodeList");
  EXPECT_EQ(s.listName, "REGION25");
  EXPECT_EQ(s.ownZone, "12345");
  EXPECT_EQ(s.ownZoneNumber, 12345);
  EXPECT_EQ(s.ownAddress, (NetAddress{2, 240, 5, 7}));
  EXPECT_EQ(s.list3DName, "Points24");
  EXPECT_EQ(s.list4DName, "Points4d");
  EXPECT_EQ(s.diff3DName, "PDiff24");
  EXPECT_EQ(s.diff4DName, "PDiff4d");
}

TEST_F(ConfigurationTest, ArchiveDirDefaultsToListDir) {
  TESSLINE_POSIX_ONLY(PosixNeed::kSlashSeparator);
  // Without an ARCLIST line the archive directory takes the value of the list directory. A
  // relative directory stays relative, unlike the file names in the next test, and a slash already
  // present is not doubled.
  EXPECT_EQ(Apply({"PNTLIST lists"}).archiveDir, "lists/");
  EXPECT_EQ(Apply({"PNTLIST lists", "ARCLIST arc"}).archiveDir, "arc/");
  EXPECT_EQ(Apply({"ARCLIST /arc/"}).archiveDir, "/arc/");
}

TEST_F(ConfigurationTest, FileNamesAreCompletedWithTheHomeDirectory) {
  const std::string home = home_.path();
  // A relative name is appended directly to the home directory, whose path already ends in a
  // separator, and keeps its letter case. An absolute name is left as it is. A setting without a
  // line must stay empty: completing it too would turn "no file" into the path of the home
  // directory.
  const Settings relative =
      Apply({"CPRIGHT copy.txt", "EPILOG Texts/Epilog.Txt", "FAKELIST fake"});
  EXPECT_EQ(relative.prologFile, home + "copy.txt");
  EXPECT_EQ(relative.epilogFile, home + "Texts/Epilog.Txt");
  EXPECT_EQ(relative.fakenetListFile, home + "fake");

  const Settings absolute = Apply({"CPRIGHT /list/Copy.txt"});
  EXPECT_EQ(absolute.prologFile, "/list/Copy.txt");
  EXPECT_EQ(absolute.epilogFile, "");
  EXPECT_EQ(absolute.fakenetListFile, "");
}

TEST_F(ConfigurationTest, InboundDirectories) {
  TESSLINE_POSIX_ONLY(PosixNeed::kSlashSeparator);
  // At most three inbound directories are kept, and the first ones win, so /in/four is dropped.
  // The bare INBOUND adds nothing and does not use up one of the three places, otherwise in3 would
  // be missing.
  const Settings s = Apply({"INBOUND /in/One", "INBOUND /in/two/", "INBOUND",
                            "INBOUND in3", "INBOUND /in/four"});
  EXPECT_EQ(s.inboundDirs,
            (std::vector<std::string>{"/in/One/", "/in/two/", "in3/"}));
}

TEST_F(ConfigurationTest, SpeedLists) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> speeds;
  };
  // The first SPEED line with a value replaces the defaults, and later lines add to it, up to 20
  // entries in all: 19 speeds followed by "20,21" take the 20 and drop the 21. An empty item
  // between commas is kept, but a trailing comma adds none. Each item is cut to six characters and
  // turned to upper case, so 1234567 gives "123456" and v34 gives "V34". A bare SPEED leaves the
  // defaults in place.
  const Case cases[] = {
      {{"SPEED 300,600,2400,9600"}, {"300", "600", "2400", "9600"}},
      {{"SPEED 300,,600"}, {"300", "", "600"}},
      {{"SPEED 300, 2400"}, {"300"}},  // the value is one word
      {{"SPEED 300,"}, {"300"}},
      {{"SPEED 1234567,v34"}, {"123456", "V34"}},
      {{"SPEED 300,2400", "speed 9600"}, {"300", "2400", "9600"}},
      {{"SPEED"}, {"300", "2400", "9600"}},
      {{"SPEED 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,"
        "24,25"},
       {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
        "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"}},
      {{"SPEED 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19", "SPEED 20,21"},
       {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
        "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    EXPECT_EQ(Apply(c.lines).speedList, c.speeds);
  }
}

TEST_F(ConfigurationTest, PublishDay) {
  struct Case {
    std::vector<std::string> lines;
    int day;
  };
  // Only the exact two-letter names count, in any letter case; MONDAY is not shortened to MO. An
  // unknown word leaves the day as it was, so FR followed by XX stays 5, while FR followed by SU
  // becomes 0.
  const Case cases[] = {
      {{"PUBLISH su"}, 0},
      {{"PUBLISH MO"}, 1},
      {{"PUBLISH Tu"}, 2},
      {{"PUBLISH WE"}, 3},
      {{"PUBLISH TH"}, 4},
      {{"PUBLISH FR"}, 5},
      {{"PUBLISH sa"}, 6},
      {{"PUBLISH MONDAY"}, 7},
      {{"PUBLISH"}, 7},
      {{"PUBLISH FR", "PUBLISH XX"}, 5},
      {{"PUBLISH FR", "PUBLISH SU"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    EXPECT_EQ(Apply(c.lines).publishDay, c.day);
  }
}

TEST_F(ConfigurationTest, Flags) {
  struct Case {
    std::vector<std::string> lines;
    // A pointer to member lets one table cover different flags: each row names the field to read
    // from the parsed settings.
    bool Settings::*flag;
    bool value;
  };
  // Only the whole words TRUE and FALSE change a flag, in any letter case. Other words keep the
  // value it had: "yes" after TRUE leaves true, and "no" leaves INCLFAKE at its default of true.
  // TRUEX shows that a matching beginning is not enough.
  const Case cases[] = {
      {{"COMMENTS yes"}, &Settings::withComments, false},
      {{"COMMENTS true"}, &Settings::withComments, true},
      {{"COMMENTS TRUE", "COMMENTS yes"}, &Settings::withComments, true},
      {{"COMMENTS TRUE", "COMMENTS False"}, &Settings::withComments, false},
      {{"INCLFAKE FALSE"}, &Settings::includeFakenetList, false},
      {{"INCLFAKE no"}, &Settings::includeFakenetList, true},
      {{"KILLSENT TRUE"}, &Settings::killSentReplies, true},
      {{"PNTPHONE TrUe"}, &Settings::pointPhoneFromHost, true},
      {{"ERRCRASH TRUE"}, &Settings::errorCrashFlag, true},
      {{"ERRCRASH TRUEX"}, &Settings::errorCrashFlag, false},
      {{"DROPGONE TRUE"}, &Settings::dropGoneBosses, true},
      {{}, &Settings::dropGoneBosses, false},
  };
  for (const Case& c : cases) {
    // The row without lines checks the default, and calling back() on an empty vector is
    // undefined, hence the substitute name.
    SCOPED_TRACE(c.lines.empty() ? "none" : c.lines.back());
    EXPECT_EQ(Apply(c.lines).*c.flag, c.value);
  }
}

TEST_F(ConfigurationTest, StaleDays) {
  struct Case {
    std::vector<std::string> lines;
    int days;
  };
  // A negative count or a word that is no number ends as 0, the same as having no line. A comment
  // after the number does no harm here, and the last of several lines wins.
  const Case cases[] = {
      {{}, 0},
      {{"STALEDAYS 90"}, 90},
      {{"staledays 365 ; a year"}, 365},
      {{"STALEDAYS -5"}, 0},
      {{"STALEDAYS many"}, 0},
      {{"STALEDAYS 30", "STALEDAYS 60"}, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.empty() ? "none" : c.lines.back());
    EXPECT_EQ(Apply(c.lines).staleDays, c.days);
  }
  EXPECT_EQ(Apply({"KEEPDAYS 56"}).keepDays, 56);
  EXPECT_EQ(Apply({}).keepDays, 0);
}

TEST_F(ConfigurationTest, Language) {
  struct Case {
    std::string line;
    Language language;
  };
  // The value is the whole rest of the line with its blanks removed, and only a plain 1 selects
  // German. A trailing comment therefore becomes part of the value: "1 ; German" gives English,
  // unlike a STALEDAYS line, where the comment is ignored.
  const Case cases[] = {
      {"LANGUAGE 1", Language::kGerman},
      {"language 1", Language::kGerman},
      {"LANGUAGE    1  ", Language::kGerman},
      {"LANGUAGE 2", Language::kEnglish},
      {"LANGUAGE 0", Language::kEnglish},
      {"LANGUAGE 1 ; German", Language::kEnglish},
      {"LANGUAGE 1 1", Language::kEnglish},  // blanks are removed: 11
      {"LANGUAGE", Language::kEnglish},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Apply({c.line}).language, c.language);
  }
}

TEST_F(ConfigurationTest, ArchiverPairOfTheRunningFlavour) {
  const std::vector<std::string> lines = {"ARC_CMD  zip -j -q", "ARC_EXT z",
                                          "OS2_ARC_CMD 7z a -tzip",
                                          "OS2_ARC_EXT  seven"};
  // Both pairs are stored whatever the flavour, and arcCommand and arcExtension are then taken
  // from the pair of the running one. A command keeps its inner blanks and options, while an
  // extension is reduced to one upper-case character: "seven" becomes "S".
  const Settings dos = Apply(lines, Flavour::kDos);
  EXPECT_EQ(dos.dosArcCommand, "zip -j -q");
  EXPECT_EQ(dos.dosArcExtension, "Z");
  EXPECT_EQ(dos.os2ArcCommand, "7z a -tzip");
  EXPECT_EQ(dos.os2ArcExtension, "S");
  EXPECT_EQ(dos.arcCommand, "zip -j -q");
  EXPECT_EQ(dos.arcExtension, "Z");

  const Settings os2 = Apply(lines, Flavour::kOs2);
  EXPECT_EQ(os2.arcCommand, "7z a -tzip");
  EXPECT_EQ(os2.arcExtension, "S");

  // The value is read from a fixed column, so the keyword must start the
  // line; the letter case of the command is kept.
  EXPECT_EQ(Apply({"ARC_CMD PKZip -ex"}).arcCommand, "PKZip -ex");
  // A line that ends before the value column must give an empty value and not be read past its
  // end.
  EXPECT_EQ(Apply({"ARC_CMD"}).arcCommand, "");
  EXPECT_EQ(Apply({"ARC_EXT"}).arcExtension, "");
  // Two leading blanks shift the line but not the column. In "ARC_EXT z" the value starts at index
  // 8, the z; in "  ARC_EXT z" index 8 is the T that ends the keyword, so the extension becomes
  // "T". The keyword itself is still recognised.
  EXPECT_EQ(Apply({"  ARC_EXT z"}).arcExtension, "T");
}

TEST_F(ConfigurationTest, UpdateSources) {
  struct Case {
    std::string line;
    UpdateSource source;
  };
  // A password counts only as the last word of its line: the fourth on HOST, the fifth on REGION.
  // One more word, even a comment, leaves it empty. It is turned to upper case and cut to eight
  // characters, so longpassword gives "LONGPASS". File names keep their letter case, and a number
  // that cannot be read gives 0. DATA stores the rest of the line in fileName with its blanks
  // removed, uses -1 as number and treats ";" as ordinary text.
  const Case cases[] = {
      {"HOST 24000 POINTS.240 secret",
       {SourceKind::kHost, 24000, "POINTS.240", {}, "SECRET"}},
      {"host abc points.240", {SourceKind::kHost, 0, "points.240", {}, ""}},
      {"HOST 24000 POINTS.240 secret ; with a comment",
       {SourceKind::kHost, 24000, "POINTS.240", {}, ""}},
      {"HOST 24000 POINTS.240 longpassword",
       {SourceKind::kHost, 24000, "POINTS.240", {}, "LONGPASS"}},
      {"  HOST\t24001\tTabbed.Seg",
       {SourceKind::kHost, 24001, "Tabbed.Seg", {}, ""}},
      {"REGION 24 Region24.Seg 2:24/0 longpassword",
       {SourceKind::kRegion, 24, "Region24.Seg", {2, 24, 0, 0}, "LONGPASS"}},
      {"REGION 24 Region24.Seg 2:24/0 longpassword extra",
       {SourceKind::kRegion, 24, "Region24.Seg", {2, 24, 0, 0}, ""}},
      {"REGION 24 R.SEG", {SourceKind::kRegion, 24, "R.SEG", {}, ""}},
      {"DATA  Host,24100,100/5,Some where,A_B,-Unpublished-,9600,MO",
       {SourceKind::kData,
        -1,
        "Host,24100,100/5,Somewhere,A_B,-Unpublished-,9600,MO",
        {},
        ""}},
      {"DATA ;S Keep Case", {SourceKind::kData, -1, ";SKeepCase", {}, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Settings s = Apply({c.line});
    // Has to be an ASSERT, because the next line takes element 0 and would read outside an empty
    // vector.
    ASSERT_EQ(s.updateSources.size(), 1u);
    const UpdateSource& source = s.updateSources[0];
    EXPECT_EQ(source.kind, c.source.kind);
    EXPECT_EQ(source.fakenet, c.source.fakenet);
    EXPECT_EQ(source.fileName, c.source.fileName);
    EXPECT_EQ(source.bossAddress, c.source.bossAddress);
    EXPECT_EQ(source.password, c.source.password);
  }
}

TEST_F(ConfigurationTest, UpdateSourcesKeepTheirOrder) {
  // HOST, REGION and DATA share one list in the order of the file, sorted neither by kind nor by
  // number. The lone ";" after DATA is a source too and takes its place among the others.
  const Settings s =
      Apply({"HOST 3 C.SEG", "DATA ;", "REGION 1 A.SEG 2:1/0", "HOST 2 B"});
  ASSERT_EQ(s.updateSources.size(), 4u);
  EXPECT_EQ(s.updateSources[0].fileName, "C.SEG");
  EXPECT_EQ(s.updateSources[1].fileName, ";");
  EXPECT_EQ(s.updateSources[2].fileName, "A.SEG");
  EXPECT_EQ(s.updateSources[3].fileName, "B");
}

TEST_F(ConfigurationTest, SourcesBeyondTheThousandthArePassedOverOnce) {
  std::vector<std::string> lines;
  // Two lines more than the limit of 1000. The first thousand are kept, so the last stored name is
  // S1000, and the two left over give a single entry with their count instead of one entry each.
  for (int i = 1; i <= 1002; ++i) {
    lines.push_back("HOST " + std::to_string(i) + " S" + std::to_string(i));
  }
  const Settings s = Apply(lines);
  ASSERT_EQ(s.updateSources.size(), 1000u);
  EXPECT_EQ(s.updateSources.back().fileName, "S1000");
  EXPECT_EQ(LogText(), std::string(kLogHeader) +
                           "! 05 Jun 14:03:07 TSLIN More than 1000 HOST, "
                           "REGION and DATA lines, lines passed over: 2\r\n");

  // LANGUAGE comes after all the HOST lines and the summary is still German, so it is written once
  // all lines have been read. The log already holds the English entry of the first call, hence the
  // search for a part of the text instead of a full comparison.
  lines.push_back("LANGUAGE 1");
  Apply(lines);
  EXPECT_NE(LogText().find("Mehr als 1000 HOST-, REGION- und DATA-Zeilen, "
                           "ignorierte Zeilen: 2\r\n"),
            std::string::npos);
}

TEST_F(ConfigurationTest,
       SourcesAndInboundsThatWouldMeetTheStoreArePassedOver) {
  TESSLINE_POSIX_ONLY(PosixNeed::kSlashSeparator);
  const std::string base = home_.path();
  // One inbound directory is allowed, one is the update directory itself, and one reaches the
  // waste directory by way of "in/..", so comparing the texts of the paths would miss it. Of the
  // sources only HOST 5 has a plain file name: the others contain a directory part, are "..", or
  // have no name at all.
  home_.WriteFile("TESSLIN.CFG",
                  "UPDATE " + base + "upd\r\nWASTE " + base + "waste\r\n" +
                      "INBOUND " + base + "in\r\nINBOUND " + base +
                      "upd/\r\nINBOUND " + base + "in/../waste\r\n" +
                      "HOST 1 ../in/BOSS.PNT\r\nHOST 2 sub/BOSS.PNT\r\n"
                      "REGION 3 .. 2:24/0\r\nHOST 4\r\nHOST 5 BOSS.PNT\r\n");
  // On POSIX systems a path that goes through "in/.." resolves only if "in" exists, so the
  // directory is made before the file is read.
  MakeDirectory(home_.Path("in"));
  Settings settings = settings_;
  ASSERT_EQ(ReadConfiguration(RealFiles(), &settings, log_),
            ConfigurationResult::kRead);
  ASSERT_EQ(settings.updateSources.size(), 1u);
  EXPECT_EQ(settings.updateSources[0].fileName, "BOSS.PNT");
  EXPECT_EQ(settings.inboundDirs, std::vector<std::string>{base + "in/"});
  const std::string log = LogText();
  // Each text is searched for on its own, since the log also reports the directories created. The
  // entry for HOST 4 ends in "\r" to show that nothing is printed where the missing name would
  // stand. Inbound directories appear with their closing slash but otherwise as configured, with
  // "in/../waste/" unresolved.
  for (const std::string& line : std::vector<std::string>{
           "HOST line passed over, its file name is not a plain name: "
           "../in/BOSS.PNT",
           "HOST line passed over, its file name is not a plain name: "
           "sub/BOSS.PNT",
           "REGION line passed over, its file name is not a plain name: ..",
           "HOST line passed over, its file name is not a plain name: \r",
           "INBOUND " + base +
               "upd/ passed over: it is the UPDATE or WASTE "
               "directory.",
           "INBOUND " + base +
               "in/../waste/ passed over: it is the UPDATE or "
               "WASTE directory."}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
}

// The number rule keeps the low 32 bits of a value (16 of an address
// field): KEEPDAYS 4294967297 would delete everything older than a day.
// Such a line is passed over with a "! " line; a setting keeps the value
// it had before it.
TEST_F(ConfigurationTest, NumbersOutOfRangeArePassedOverWithAWarning) {
  struct Case {
    std::vector<std::string> lines;
    int keepDays;
    int staleDays;
    Language language;
    // Number of update sources left after parsing; a HOST or REGION line that is passed over must
    // not add one.
    size_t sources;
    NetAddress address;
    std::string warning;  // empty for none
  };
  const NetAddress none;
  // Each refused number would look harmless once cut down: 4294967297 is 2^32 + 1 and would become
  // 1, which for LANGUAGE means German, and -8589934591 would become 1 as well. In an address
  // 65560 is 65536 + 24 and would become net 24. The limits themselves are accepted: 2147483647,
  // -2147483648 and, in an address field, 65535. Digits after the "@" are not range-checked, so
  // net99999 passes.
  const Case cases[] = {
      {{"KEEPDAYS 7", "KEEPDAYS 4294967297"},
       7,
       0,
       Language::kEnglish,
       0,
       none,
       "! KEEPDAYS line passed over, its number is out of range: 4294967297"},
      {{"KEEPDAYS 2147483647"}, 2147483647, 0, Language::kEnglish, 0, none, ""},
      {{"STALEDAYS -8589934591"},
       0,
       0,
       Language::kEnglish,
       0,
       none,
       "! STALEDAYS line passed over, its number is out of range: "
       "-8589934591"},
      {{"LANGUAGE 4294967297"},
       0,
       0,
       Language::kEnglish,
       0,
       none,
       "! LANGUAGE line passed over, its number is out of range: 4294967297"},
      {{"LANGUAGE 1", "HOST 4294967297 BOSS.PNT"},
       0,
       0,
       Language::kGerman,
       0,
       none,
       "! HOST-Zeile ignoriert, ihre Zahl liegt ausserhalb des Bereichs: "
       "4294967297"},
      {{"HOST -2147483648 BOSS.PNT", "HOST 2147483647 BOSS.PNT"},
       0,
       0,
       Language::kEnglish,
       2,
       none,
       ""},
      {{"REGION 24 R.SEG 2:65560/0"},
       0,
       0,
       Language::kEnglish,
       0,
       none,
       "! REGION line passed over, a number of its address is out of range: "
       "2:65560/0"},
      {{"ADDRESS 2:2400/65535.1@net99999", "ADDRESS 2:2400/65536"},
       0,
       0,
       Language::kEnglish,
       0,
       NetAddress{2, 2400, 65535, 1},
       "! ADDRESS line passed over, a number of its address is out of range: "
       "2:2400/65536"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    // Starts each case with no log file, so the comparison below sees the entries of this case
    // alone. The same log_ goes on writing afterwards and creates the file again when there is
    // something to log.
    RemoveFile(home_.Path("TESSLIN.LOG"));
    const Settings s = Apply(c.lines);
    EXPECT_EQ(s.keepDays, c.keepDays);
    EXPECT_EQ(s.staleDays, c.staleDays);
    EXPECT_EQ(s.language, c.language);
    EXPECT_EQ(s.updateSources.size(), c.sources);
    EXPECT_EQ(s.ownAddress, c.address);
    // The whole list is compared, so a second warning, or one where none is expected, fails the
    // case just as a wrong text does.
    EXPECT_EQ(ReadLogEntries(home_.Path("TESSLIN.LOG")),
              c.warning.empty() ? std::vector<std::string>{}
                                : std::vector<std::string>{c.warning});
  }
}

// What a SUBMIT line gives, as address, lists and attributes.
std::string SubmissionText(const Submission& s) {
  // The point is always printed, so 2:2/20 appears as "2:2/20.0" in the expected texts.
  std::string text = FormatAddress4D(s.address);
  // The words come in this fixed order, not in that of the SUBMIT line, so equal submissions give
  // equal texts.
  for (const auto& [on, word] :
       {std::pair{s.list3D, " 3D"}, std::pair{s.list4D, " 4D"},
        std::pair{s.crash, " CRASH"}, std::pair{s.hold, " HOLD"},
        std::pair{s.direct, " DIRECT"}}) {
    if (on) text += word;
  }
  return text;
}

TEST_F(ConfigurationTest, SubmitLines) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> submissions;
    std::string warning;
  };
  // A line that names neither 3D nor 4D asks for both. Words match in any letter case, a domain
  // after "@" is dropped and ";" starts a comment. Valid lines add up, and a bad one does not
  // disturb those before it. The address needs zone, net and node, with a zone other than 0 and no
  // field above 65535. One unknown word rejects the whole line, so "4D NOW" does not submit the 4D
  // list. Warnings quote the text in upper case: x20 is logged as X20.
  const Case cases[] = {
      {{"SUBMIT 2:2/20"}, {"2:2/20.0 3D 4D"}, ""},
      {{"submit 2:2/20 4d Crash"}, {"2:2/20.0 4D CRASH"}, ""},
      {{"SUBMIT 2:240/1.7@fidonet 3D hold direct"},
       {"2:240/1.7 3D HOLD DIRECT"},
       ""},
      {{"SUBMIT 2:2/20 4D ; to the zone"}, {"2:2/20.0 4D"}, ""},
      {{"SUBMIT 2:2/20 3D", "SUBMIT 1:1/0 4D"},
       {"2:2/20.0 3D", "1:1/0.0 4D"},
       ""},
      {{"SUBMIT 2:2/20", "SUBMIT 2:240"},
       {"2:2/20.0 3D 4D"},
       "! SUBMIT line passed over, its address is not "
       "zone:net/node[.point]: 2:240"},
      {{"SUBMIT 240/1"},
       {},
       "! SUBMIT line passed over, its address is not "
       "zone:net/node[.point]: 240/1"},
      {{"SUBMIT 0:2/20"},
       {},
       "! SUBMIT line passed over, its address is not "
       "zone:net/node[.point]: 0:2/20"},
      {{"SUBMIT 2:2/65536"},
       {},
       "! SUBMIT line passed over, its address is not "
       "zone:net/node[.point]: 2:2/65536"},
      {{"SUBMIT 2:2/x20"},
       {},
       "! SUBMIT line passed over, its address is not "
       "zone:net/node[.point]: 2:2/X20"},
      {{"SUBMIT 2:2/20 4D NOW"},
       {},
       "! SUBMIT line passed over, unknown word: NOW"},
      {{"SUBMIT"}, {}, "! SUBMIT line passed over, it names no address."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    RemoveFile(home_.Path("TESSLIN.LOG"));
    const Settings s = Apply(c.lines);
    std::vector<std::string> submissions;
    for (const Submission& submission : s.submissions) {
      submissions.push_back(SubmissionText(submission));
    }
    EXPECT_EQ(submissions, c.submissions);
    EXPECT_EQ(ReadLogEntries(home_.Path("TESSLIN.LOG")),
              c.warning.empty() ? std::vector<std::string>{}
                                : std::vector<std::string>{c.warning});
  }
}

TEST_F(ConfigurationTest, AnnounceLines) {
  TESSLINE_POSIX_ONLY(PosixNeed::kSlashSeparator);
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> announcements;  // directory and to-name
  };
  // The name after the directory is optional and defaults to All. It is a single word, so an
  // underscore stands for a blank: Pointlist_Readers becomes "Pointlist Readers". Several lines
  // add up, and a bare ANNOUNCE adds nothing.
  const Case cases[] = {
      {{"ANNOUNCE echo"}, {"echo/|All"}},
      {{"announce /srv/Echo/PTS Pointlist_Readers"},
       {"/srv/Echo/PTS/|Pointlist Readers"}},
      {{"ANNOUNCE echo All ; a comment"}, {"echo/|All"}},
      {{"ANNOUNCE a", "ANNOUNCE b/ Kim"}, {"a/|All", "b/|Kim"}},
      {{"ANNOUNCE"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    std::vector<std::string> read;
    for (const Announcement& line : Apply(c.lines).announcements) {
      read.push_back(line.directory + "|" + line.toName);
    }
    EXPECT_EQ(read, c.announcements);
  }
  EXPECT_FALSE(Apply({}).remindBosses);
  EXPECT_TRUE(Apply({"REMIND true"}).remindBosses);
}

TEST_F(ConfigurationTest, SubmitWarningsFollowTheLanguage) {
  // LANGUAGE stands before the line with the error, so German is already in force when the warning
  // is composed. The rejected word is quoted untranslated.
  Apply({"LANGUAGE 1", "SUBMIT 2:2/20 SOFORT"});
  EXPECT_EQ(ReadLogEntries(home_.Path("TESSLIN.LOG")),
            std::vector<std::string>{
                "! SUBMIT-Zeile ignoriert, unbekanntes Wort: SOFORT"});
}

// A rejected update would be stored over the accepted segment of its boss.
TEST_F(ConfigurationTest, WasteThatIsTheUpdateDirectoryIsPassedOver) {
  TESSLINE_POSIX_ONLY(PosixNeed::kSlashSeparator);
  const std::string base = home_.path();
  // The directory must exist before parsing, because the second and third spellings below reach it
  // through the file system, by ".." and by a symbolic link.
  MakeDirectory(home_.Path("upd"));
  std::filesystem::create_directory_symlink(home_.Path("upd"),
                                            home_.Path("link"));
  struct Case {
    std::string waste;
    bool refused;
  };
  // The first three spellings all lead to the update directory. Comparing texts would catch only
  // the first, so the check has to compare the directories that the paths resolve to.
  const Case cases[] = {
      {base + "upd", true},
      {base + "upd/../upd/", true},
      {base + "link", true},
      {base + "waste", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waste);
    RemoveFile(home_.Path("TESSLIN.LOG"));
    home_.WriteFile("TESSLIN.CFG", "UPDATE " + base + "upd\r\nWASTE " +
                                       c.waste + "\r\nNETMAIL " + base +
                                       "upd\r\nINBOUND " + base + "in\r\n");
    Settings settings = settings_;
    ASSERT_EQ(ReadConfiguration(RealFiles(), &settings, log_),
              ConfigurationResult::kRead);
    // NETMAIL may share it: replies are no segments.
    EXPECT_EQ(settings.netmailDir, base + "upd/");
    EXPECT_EQ(settings.inboundDirs, std::vector<std::string>{base + "in/"});
    // Settings and log hold the path with its closing slash, but otherwise as it was configured
    // and not resolved.
    const std::string waste = c.waste.ends_with("/") ? c.waste : c.waste + "/";
    if (c.refused) {
      // A refused waste directory is left empty, as if no WASTE line had been given. The reading
      // still succeeds, and the other directories of the file stay in force.
      EXPECT_EQ(settings.wasteDir, "");
      const std::vector<std::string> entries =
          ReadLogEntries(home_.Path("TESSLIN.LOG"));
      EXPECT_NE(std::find(entries.begin(), entries.end(),
                          "! WASTE " + waste +
                              " passed over: it is the UPDATE directory."),
                entries.end());
    } else {
      EXPECT_EQ(settings.wasteDir, waste);
    }
  }
}

TEST_F(ConfigurationTest, ReplyTextLines) {
  struct Case {
    std::string line;
    Language language;  // of the entry replaced
    int entry;          // -1: nothing changes
    std::string text;
  };
  // A 0 or 1 directly after ERRMSG selects English or German, and without it the text is English.
  // One blank must follow and then the code: 0 to 9, then A for 10, B for 11 and so on, in either
  // letter case. With two blanks the code position holds a blank and the line has no effect.
  // Blanks before the text are dropped, those after it are kept. A code without text changes
  // nothing, so a built-in text cannot be emptied this way.
  const Case cases[] = {
      {"ERRMSG 2Wrong password", Language::kEnglish, 2, "Wrong password"},
      {"ERRMSG 2 Wrong password", Language::kEnglish, 2, "Wrong password"},
      {"errmsg a Bad Point Number ", Language::kEnglish, 10,
       "Bad Point Number "},
      {"ERRMSG E   framed", Language::kEnglish, 14, "framed"},
      {"ERRMSG 0Thanks", Language::kEnglish, 0, "Thanks"},
      {"ERRMSG0 9 Not listed", Language::kEnglish, 9, "Not listed"},
      {"ERRMSG1 2 Falsches Passwort", Language::kGerman, 2,
       "Falsches Passwort"},
      {"ERRMSG1 CKeine Nodeliste", Language::kGerman, 12, "Keine Nodeliste"},
      {"ERRMSG1 DBitte nochmal", Language::kGerman, 13, "Bitte nochmal"},
      {"ERRMSG F %f is %a days old", Language::kEnglish, kReplyReminder,
       "%f is %a days old"},
      {"ERRMSG1 GBitte schicken", Language::kGerman, kReplyReminderAsk,
       "Bitte schicken"},
      {"ERRMSG H text", Language::kEnglish, -1, ""},
      {"ERRMSG 3", Language::kEnglish, -1, ""},
      {"ERRMSG 3   ", Language::kEnglish, -1, ""},
      {"ERRMSG  2 two blanks", Language::kEnglish, -1, ""},
      {"ERRMSG2 glued", Language::kEnglish, -1, ""},
      {"ERRMSG", Language::kEnglish, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Starts from the full set of default texts and changes at most one entry, so the comparison
    // also fails if a line alters a second entry or the other language.
    ReplyTexts expected = LoadDefaultReplyTexts();
    if (c.entry >= 0) {
      expected.texts[static_cast<int>(c.language)][c.entry] = c.text;
    }
    EXPECT_EQ(Apply({c.line}).replyTexts.texts, expected.texts);
  }
}

TEST_F(ConfigurationTest, MissingDirectoriesAreCreatedLevelByLevel) {
  TESSLINE_POSIX_ONLY(PosixNeed::kSlashSeparator);
  const std::string base = home_.path();
  home_.WriteFile("TESSLIN.CFG", "UPDATE " + base +
                                     "Points/Upd\r\n"
                                     "WASTE " +
                                     base +
                                     "waste\r\n"
                                     "PNTLIST " +
                                     base +
                                     "lists/\r\n"
                                     "ARCLIST " +
                                     base + "Points/arc\r\n");
  // Writing a file below "waste" makes that directory exist beforehand, so no entry for it may
  // appear among those expected below.
  home_.WriteFile("waste/keep", "");
  Settings settings = settings_;
  ASSERT_EQ(ReadConfiguration(RealFiles(), &settings, log_),
            ConfigurationResult::kRead);

  EXPECT_TRUE(IsDirectory(base + "Points/Upd"));
  EXPECT_TRUE(IsDirectory(base + "lists"));
  EXPECT_TRUE(IsDirectory(base + "Points/arc"));
  const std::string prefix = "! 05 Jun 14:03:07 TSLIN Directory ";
  const std::string suffix = " not found, creating ...\r\n";
  // One entry is written for each level created, and each names the full path, not the level.
  // Points/Upd therefore appears twice, once for Points and once for Upd. Points/arc appears once,
  // because Points exists by then.
  EXPECT_EQ(LogText(), std::string(kLogHeader) +                     //
                           prefix + base + "Points/Upd/" + suffix +  //
                           prefix + base + "Points/Upd/" + suffix +  //
                           prefix + base + "lists/" + suffix +       //
                           prefix + base + "Points/arc/" + suffix);
  EXPECT_EQ(env_.recording_console().text(),
            "Directory " + base + "Points/Upd/ not found, creating ...\n" +
                "Directory " + base + "Points/Upd/ not found, creating ...\n" +
                "Directory " + base + "lists/ not found, creating ...\n" +
                "Directory " + base + "Points/arc/ not found, creating ...\n");

  // Everything exists now: a second reading creates and logs nothing.
  const std::string before = LogText();
  ASSERT_EQ(ReadConfiguration(RealFiles(), &settings, log_),
            ConfigurationResult::kRead);
  EXPECT_EQ(LogText(), before);
}

TEST_F(ConfigurationTest, DirectoriesAreMadeInAFixedOrderWhateverTheLines) {
  TESSLINE_POSIX_ONLY(PosixNeed::kSlashSeparator);
  // Update, list, archive, then waste directory, not the order of the file.
  const std::string base = home_.path();
  // The lines stand in exactly the reverse of the expected order, w, a, l, u against u, l, a, w,
  // so creating each directory as its line is read would fail. Each lies one level below the home
  // directory and gives one entry.
  home_.WriteFile("TESSLIN.CFG", "WASTE " + base + "w\r\nARCLIST " + base +
                                     "a\r\nPNTLIST " + base + "l\r\nUPDATE " +
                                     base + "u\r\n");
  Settings settings = settings_;
  ASSERT_EQ(ReadConfiguration(RealFiles(), &settings, log_),
            ConfigurationResult::kRead);
  const std::string prefix = "! 05 Jun 14:03:07 TSLIN Directory " + base;
  const std::string suffix = "/ not found, creating ...\r\n";
  EXPECT_EQ(LogText(), std::string(kLogHeader) + prefix + "u" + suffix +
                           prefix + "l" + suffix + prefix + "a" + suffix +
                           prefix + "w" + suffix);
}

TEST_F(ConfigurationTest, DirectoryLinesFollowTheLanguage) {
  TESSLINE_POSIX_ONLY(PosixNeed::kSlashSeparator);
  // Names the directory without a closing slash, while the expected entry has one: the path is
  // completed before it is reported.
  home_.WriteFile("TESSLIN.CFG",
                  "LANGUAGE 1\r\nPNTLIST " + home_.Path("liste") + "\r\n");
  Settings settings = settings_;
  ASSERT_EQ(ReadConfiguration(RealFiles(), &settings, log_),
            ConfigurationResult::kRead);
  EXPECT_EQ(LogText(), std::string(kLogHeader) +
                           "! 05 Jun 14:03:07 TSLIN Verzeichnis " +
                           home_.Path("liste/") +
                           " nicht gefunden, wird angelegt ...\r\n");
}

TEST_F(ConfigurationTest, DirectoryThatCannotBeMadeIsPassedOverSilently) {
  // A regular file cannot contain a directory, so creating "file/sub" must fail on every system,
  // whatever rights the test runs with.
  home_.WriteFile("file", "");
  EnsureDirectory(RealFiles(), home_.Path("file/sub"), log_);
  // An empty path stands for a directory that was not configured, so there is nothing to create.
  // As with the failure above, no entry is written, so the log alone does not tell a caller that a
  // directory is absent.
  EnsureDirectory(RealFiles(), "", log_);
  EXPECT_FALSE(IsDirectory(home_.Path("file/sub")));
  EXPECT_EQ(LogText(), "");
}

}  // namespace
}  // namespace tess
