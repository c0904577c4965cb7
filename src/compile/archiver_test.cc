/*
 * Checks how an archiver command is split, how archives are named and which programs are run, with
 * their console and log output. The fixture fills the settings for a complete run and hands
 * PackOutputs a FakeEnv, which records program calls and console text and answers with
 * programExitCode, so the tests compare recorded text and start no archiver. The log goes to a
 * file in a temporary directory and is read back from there. The cases of one test share a
 * fixture, so recorded calls are cleared wherever a case would otherwise see those of the case
 * before.
 */
#include "compile/archiver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "context/configuration.h"
#include "context/log.h"
#include "context/log_test_support.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

using Strings = std::vector<std::string>;

class PackOutputsTest : public ::testing::Test {
 protected:
  PackOutputsTest() : log_(env_, dir_.Path("TESSLIN.LOG"), "V1.27 DOS") {
    settings_.listDir = "/fido/pnt/";
    // Ends in a slash because ArchiveName only joins its parts: "/fido/out/" + "PNTLST3D" + "." +
    // "Z" + "56".
    settings_.archiveDir = "/fido/out/";
    settings_.list3DName = "PNTLST3D";
    settings_.list4DName = "PNTLST4D";
    settings_.diff3DName = "PNTDIF3D";
    settings_.diff4DName = "PNTDIF4D";
    settings_.arcCommand = "/usr/bin/packer -a";
    settings_.arcExtension = "Z";
    day_.dayNumber = 156;
    day_.dayText = "156";
  }

  // The calls and lines are what these tests look at, not the answer.
  void Pack(PackDiffs packDiffs) {
    // The context is put together at every call, so a test can change settings_ between two calls.
    static_cast<void>(
        PackOutputs(Context{settings_, env_, log_}, day_, packDiffs));
  }

  // Each call as "in <working directory>: program|argument|argument...".
  Strings Calls() const {
    // The bar keeps the arguments apart, so one argument holding a blank would still differ from
    // two arguments.
    Strings calls;
    for (const FakeEnv::ProgramCall& call : env_.programCalls) {
      std::string text = "in " + call.workingDirectory + ": " + call.program;
      for (const std::string& argument : call.arguments) text += "|" + argument;
      calls.push_back(text);
    }
    return calls;
  }
  std::string Console() { return env_.recording_console().text(); }
  // Marker and text of every log line.
  Strings LogEntries() const {
    return ReadLogEntries(dir_.Path("TESSLIN.LOG"));
  }

  // Members are constructed in the order of their declaration, and log_ is built from env_ and
  // dir_, so both must stay declared before it.
  ScopedTempDir dir_;
  FakeEnv env_;
  Settings settings_;
  Log log_;
  PublicationDay day_;
};

// Day 156 with letter Z gives the archive the extension Z56, while the packed file keeps the whole
// 156. The "# " in the log entries is the marker of the log line, which the console text does not
// carry.
TEST_F(PackOutputsTest, PacksListsThenPointdiffsWithTheConfiguredArchiver) {
  env_.programExitCode = 0;
  Pack(PackDiffs::kYes);

  // In the list directory, with the bare file name.
  EXPECT_EQ(Calls(), (Strings{"in /fido/pnt/: /usr/bin/packer|-a|"
                              "/fido/out/PNTLST3D.Z56|PNTLST3D.156",
                              "in /fido/pnt/: /usr/bin/packer|-a|"
                              "/fido/out/PNTLST4D.Z56|PNTLST4D.156",
                              "in /fido/pnt/: /usr/bin/packer|-a|"
                              "/fido/out/PNTDIF3D.Z56|PNTDIF3D.156",
                              "in /fido/pnt/: /usr/bin/packer|-a|"
                              "/fido/out/PNTDIF4D.Z56|PNTDIF4D.156"}));
  EXPECT_EQ(LogEntries(),
            (Strings{"# Packing pointlist /fido/out/PNTLST3D.Z56 with defined "
                     "archiver.",
                     "# Packing pointlist /fido/out/PNTLST4D.Z56 with defined "
                     "archiver.",
                     "# Packing pointdiff /fido/out/PNTDIF3D.Z56 with defined "
                     "archiver.",
                     "# Packing pointdiff /fido/out/PNTDIF4D.Z56 with defined "
                     "archiver."}));
  // The lone newline at the end is the empty line written once after the loop, not after each
  // archive.
  EXPECT_EQ(Console(),
            "Packing pointlist /fido/out/PNTLST3D.Z56 with defined archiver.\n"
            "(rc=0)\n"
            "Packing pointlist /fido/out/PNTLST4D.Z56 with defined archiver.\n"
            "(rc=0)\n"
            "Packing pointdiff /fido/out/PNTDIF3D.Z56 with defined archiver.\n"
            "(rc=0)\n"
            "Packing pointdiff /fido/out/PNTDIF4D.Z56 with defined archiver.\n"
            "(rc=0)\n"
            "\n");
}

TEST_F(PackOutputsTest, ExitCodeIsShownOnTheConsoleOnlyAndPackingGoesOn) {
  // Both runs end with 127, so the second call is there only if a failure does not end the loop.
  env_.programExitCode = 127;
  // The texts before and after the archive name are separate constants, and both must follow the
  // language.
  settings_.language = Language::kGerman;
  Pack(PackDiffs::kNo);

  EXPECT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Console(),
            "Packe Pointliste /fido/out/PNTLST3D.Z56 mit eingestelltem "
            "Packer.\n"
            "(rc=127)\n"
            "Packe Pointliste /fido/out/PNTLST4D.Z56 mit eingestelltem "
            "Packer.\n"
            "(rc=127)\n"
            "\n");
  // The exit code must stay out of the log; the entry is streamed so that a failure shows which
  // line held it.
  for (const std::string& entry : LogEntries()) {
    EXPECT_EQ(entry.find("rc="), std::string::npos) << entry;
  }
}

// Both lists are packed in every case, but a pointdiff needs kYes and a name. The first case has
// the names without kYes; the second lacks only the 3D name, which must not keep the 4D pointdiff
// out.
TEST_F(PackOutputsTest, WhichItemsArePacked) {
  struct Case {
    const char* name;
    PackDiffs packDiffs;
    std::string diff3DName;
    std::string diff4DName;
    Strings archives;
  };
  const std::vector<Case> cases = {
      {"pointdiffs off",
       PackDiffs::kNo,
       "PNTDIF3D",
       "PNTDIF4D",
       {"PNTLST3D.Z56", "PNTLST4D.Z56"}},
      {"only the 4D pointdiff named",
       PackDiffs::kYes,
       "",
       "PNTDIF4D",
       {"PNTLST3D.Z56", "PNTLST4D.Z56", "PNTDIF4D.Z56"}},
      {"no pointdiff named",
       PackDiffs::kYes,
       "",
       "",
       {"PNTLST3D.Z56", "PNTLST4D.Z56"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // FakeEnv goes on collecting, so without this the second case would see 2 + 3 = 5 calls.
    env_.programCalls.clear();
    settings_.diff3DName = c.diff3DName;
    settings_.diff4DName = c.diff4DName;
    Pack(c.packDiffs);
    Strings archives;
    for (const FakeEnv::ProgramCall& call : env_.programCalls) {
      // The three arguments are "-a", the archive and the file, so index 1 is the archive. ASSERT
      // ends the test here, as a shorter list would be read out of bounds on the next line.
      ASSERT_EQ(call.arguments.size(), 3u);
      archives.push_back(call.arguments[1].substr(settings_.archiveDir.size()));
    }
    EXPECT_EQ(archives, c.archives);
  }
}

// Blanks before, between and after the words must vanish: "zip   -j  -q " holds six blanks and
// still gives one program and two parameters. A blank command must come out like an empty one.
TEST_F(PackOutputsTest, CommandIsSplitAtBlanksWithoutEmptyArguments) {
  struct Case {
    std::string command;
    std::string program;
    Strings parameters;
  };
  const std::vector<Case> cases = {
      {"zip", "zip", {}},
      {"zip -j", "zip", {"-j"}},
      {"zip   -j  -q ", "zip", {"-j", "-q"}},
      {"  /opt/arc/packer -a -m5", "/opt/arc/packer", {"-a", "-m5"}},
      {"   ", "", {}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    // The quotes make leading and trailing blanks visible in a failure message.
    SCOPED_TRACE("command '" + c.command + "'");
    const ArchiverCommand split = SplitArchiverCommand(c.command);
    EXPECT_EQ(split.program, c.program);
    EXPECT_EQ(split.parameters, c.parameters);
  }
}

// With no parameters the archive comes first, at index 0, and no empty argument stands in front of
// it.
TEST_F(PackOutputsTest, CommandWithoutParametersGetsArchiveAndFileOnly) {
  settings_.arcCommand = "packer";
  Pack(PackDiffs::kNo);
  ASSERT_EQ(env_.programCalls.size(), 2u);
  EXPECT_EQ(env_.programCalls[0].program, "packer");
  EXPECT_EQ(env_.programCalls[0].arguments,
            (Strings{"/fido/out/PNTLST3D.Z56", "PNTLST3D.156"}));
}

// The archiver runs in the list directory, so a relative archive directory
// is completed with the run's current directory before it is handed on;
// the log keeps the archive as configured.
TEST_F(PackOutputsTest, RelativeArchiveIsMadeAbsolute) {
  TESSLINE_POSIX_ONLY(PosixNeed::kSlashSeparator);
  settings_.listDir = "lists/";
  settings_.archiveDir = "lists/arc/";
  Pack(PackDiffs::kNo);
  // The expected path starts from the test process's own current directory, while the working
  // directory is handed on as configured, still relative.
  const std::string current = std::filesystem::current_path().string() + "/";
  EXPECT_EQ(Calls(), (Strings{"in lists/: /usr/bin/packer|-a|" + current +
                                  "lists/arc/PNTLST3D.Z56|PNTLST3D.156",
                              "in lists/: /usr/bin/packer|-a|" + current +
                                  "lists/arc/PNTLST4D.Z56|PNTLST4D.156"}));
  EXPECT_EQ(LogEntries()[0],
            "# Packing pointlist lists/arc/PNTLST3D.Z56 with defined "
            "archiver.");
}

// The day is handled as text, so "100" keeps its zeros and gives A00. The first digit is lost: 005
// and 105 would both give A05.
TEST_F(PackOutputsTest, ArchiveNameTakesLetterAndLastTwoDigitsOfTheDay) {
  struct Case {
    std::string letter;
    std::string dayText;
    std::string archive;
  };
  const std::vector<Case> cases = {
      {"A", "005", "/fido/out/PNTLST3D.A05"},
      {"A", "100", "/fido/out/PNTLST3D.A00"},
      {"Z", "156", "/fido/out/PNTLST3D.Z56"},
      {"L", "366", "/fido/out/PNTLST3D.L66"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dayText);
    settings_.arcExtension = c.letter;
    EXPECT_EQ(ArchiveName(settings_, "PNTLST3D", c.dayText), c.archive);
  }
}

// Either value being empty is enough to stop everything. kYes and the four names of the fixture
// make sure there would be something to pack, and nothing is cleared between the cases because
// calls, console and log must stay empty through all three.
TEST_F(PackOutputsTest, EmptyLetterOrCommandPacksAndLogsNothing) {
  struct Case {
    const char* name;
    std::string command;
    std::string letter;
  };
  const std::vector<Case> cases = {
      {"empty letter", "packer -a", ""},
      {"empty command", "", "Z"},
      {"blank command", "   ", "Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_.arcCommand = c.command;
    settings_.arcExtension = c.letter;
    Pack(PackDiffs::kYes);
    EXPECT_TRUE(env_.programCalls.empty());
    EXPECT_EQ(Console(), "");
    EXPECT_TRUE(LogEntries().empty());
  }
}

// Both cases read the same lines, which hold both archiver pairs, so only the flavour can make the
// difference. The letters are given as "d" and "o" but expected as D56 and O56.
TEST_F(PackOutputsTest, EachBuildUsesItsOwnArchiverPair) {
  TESSLINE_POSIX_ONLY(PosixNeed::kShell);
  struct Case {
    Flavour flavour;
    std::string program;
    std::string archive;
  };
  const std::vector<Case> cases = {
      {Flavour::kDos, "dosarc", "/fido/out/PNTLST3D.D56"},
      {Flavour::kOs2, "os2arc", "/fido/out/PNTLST3D.O56"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    env_.programCalls.clear();
    // New settings instead of the fixture's, so that a prepared archiver or name cannot hide a
    // value the lines fail to set.
    Settings settings;
    settings.flavour = c.flavour;
    settings.homeDir = dir_.path();
    // The directories stand here without a closing slash, yet the expected archive begins with
    // "/fido/out/", so reading the lines has to add it.
    ApplyConfigurationLines(
        {"PNTLIST /fido/pnt", "ARCLIST /fido/out", "PLIST3D PNTLST3D",
         "PLIST4D PNTLST4D", "ARC_CMD dosarc -d", "ARC_EXT d",
         "OS2_ARC_CMD os2arc -o", "OS2_ARC_EXT o"},
        &settings, log_);
    static_cast<void>(
        PackOutputs(Context{settings, env_, log_}, day_, PackDiffs::kNo));
    ASSERT_EQ(env_.programCalls.size(), 2u);
    EXPECT_EQ(env_.programCalls[0].program, c.program);
    ASSERT_EQ(env_.programCalls[0].arguments.size(), 3u);
    EXPECT_EQ(env_.programCalls[0].arguments[1], c.archive);
  }
}

}  // namespace
}  // namespace tess
