// The test run (-T) over whole homes, in this process with a fixed clock:
// it leaves every entry of the tree as it was, ends with the exit code of
// the normal run, names in its summary exactly what the normal run then
// changes, and with -T<dir> exports exactly the files the normal run
// writes.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/process.h"
#include "platform/temporary_name.h"
#include "run/busy_file.h"
#include "run/run_program.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "testing/tree_snapshot.h"

namespace tess {
namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, TreeEntry>;

constexpr char kExampleHome[] = TESSLINE_SOURCE_DIR "/examples/home";
constexpr LocalTime kLastWeek{1998, 5, 29, 14, 3, 7, 0};
constexpr LocalTime kThisWeek{1998, 6, 5, 14, 3, 7, 0};
constexpr int kBosses = 36;

struct Outcome {
  int exitCode = -1;
  std::string console;
};

// The configuration names its directories relative to the home, where
// keepers start the program.
// `programExitCode` 127: the archiver is not there to start.
Outcome RunIn(const std::string& home, const std::vector<std::string>& args,
              LocalTime now = kThisWeek, int programExitCode = 0) {
  FakeEnv env;
  env.programExitCode = programExitCode;
  env.variables["TESSLIN"] = home;
  env.now = now;
  const fs::path previous = fs::current_path();
  fs::current_path(home);
  Outcome outcome;
  outcome.exitCode = RunProgram(Flavour::kDos, args, env);
  fs::current_path(previous);
  outcome.console = env.recording_console().text();
  return outcome;
}

void Append(const ScopedTempDir& dir, const std::string& name,
            const std::string& text) {
  dir.WriteFile(name, dir.ReadFile(name) + text);
}

std::string Update(int boss, bool faulty) {
  std::string text =
      "; Segment of boss " + std::to_string(boss) + "\r\n; Password " +
      (faulty ? "wrong" : "pw") + std::to_string(boss) + "\r\nHost," +
      std::to_string(24200 + boss) + ",240/" + std::to_string(300 + boss) +
      ",Example_Town,Boss_" + std::to_string(boss) + ",49-30-" +
      std::to_string(3000000 + boss) + ",9600,XA\r\n";
  for (int point = 1; point <= 8; ++point) {
    text += "," + std::to_string(point) + ",Point_" + std::to_string(point) +
            ",Example_Town,Pat_" + std::to_string(boss) + ",-Unpublished-," +
            (faulty && point == 3 ? "1234" : "9600") + ",MO\r\n";
  }
  return text;
}

// The busiest week of the example region: last week's lists published,
// three dozen bosses sending (every fifth with faults), old lists for
// KEEPDAYS to delete, and what a run killed mid-way left: its busy file
// and files under its temporary names.
void MakeBusyWeek(const ScopedTempDir& home) {
  home.CopyIn(kExampleHome);
  std::string sources = "KEEPDAYS 3\n";
  std::string nodes;
  for (int boss = 0; boss < kBosses; ++boss) {
    sources += "HOST " + std::to_string(24200 + boss) + " BOSS" +
               std::to_string(300 + boss) + ".PNT pw" + std::to_string(boss) +
               "\n";
    nodes += "," + std::to_string(300 + boss) + ",Boss_BBS_" +
             std::to_string(boss) + ",Example_Town,Boss_" +
             std::to_string(boss) + ",49-30-" + std::to_string(3000000 + boss) +
             ",9600,XA\n";
  }
  Append(home, "TESSLIN.CFG", sources);
  Append(home, "nodelist/NODELIST.150", nodes);
  ASSERT_EQ(RunIn(home.path(), {"-N", "-D"}, kLastWeek).exitCode, 0);

  for (const char* name : {"BOSS100.PNT", "BOSS200.PNT", "REGION24.PNT"}) {
    fs::copy_file(std::string(kExampleHome) + "/inbound/" + name,
                  home.Path(std::string("inbound/") + name));
  }
  for (int boss = 0; boss < kBosses; ++boss) {
    home.WriteFile("inbound/BOSS" + std::to_string(300 + boss) + ".PNT",
                   Update(boss, boss % 5 == 4));
  }
  // A run of this host that is gone: its start mark is older than this
  // process's.
  BusyFileOwner killed = CurrentBusyFileOwner();
  killed.startMark = "1";
  home.WriteFile("TESSLIN.BSY", BusyFileLine(killed));
  const std::string leftover = std::string(kTemporaryNameLead) +
                               HostTag(HostName()) + "-" +
                               std::to_string(CurrentProcessId()) + "-1-Ab12Cd";
  home.WriteFile("netmail/" + leftover, "half a reply");
  home.WriteFile("lists/" + leftover, "half a list");
  home.WriteFile("lists/PTS24.$$$", "a compile's work file");
}

// The paths the summary after "Ready." names, with "/" separators.
std::set<std::string> SummaryPaths(const std::string& console) {
  std::set<std::string> paths;
  std::istringstream lines(console.substr(console.rfind("Ready.")));
  std::string line;
  while (std::getline(lines, line)) {
    for (const std::string lead :
         {"would write ", "would delete ", "would make directory "}) {
      if (line.rfind(lead, 0) != 0) continue;
      std::string path = line.substr(lead.size());
      path = path.substr(0, path.find(" ("));
      for (char& c : path) {
        if (IsDirectorySeparator(c)) c = '/';
      }
      // The total line has no path.
      if (!path.empty() && !std::isdigit(static_cast<unsigned char>(path[0]))) {
        paths.insert(path);
      }
    }
  }
  return paths;
}

class TestRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    busyWeek_ = new ScopedTempDir;
    MakeBusyWeek(*busyWeek_);
  }
  static void TearDownTestSuite() { delete busyWeek_; }

  static ScopedTempDir* busyWeek_;
};

ScopedTempDir* TestRunTest::busyWeek_ = nullptr;

TEST_F(TestRunTest, ChangesNothingAndForetellsTheNormalRun) {
  const struct {
    std::string name;
    std::string start;
    std::vector<std::string> arguments;
    int programExitCode = 0;
  } homes[] = {
      {"example home", kExampleHome, {"-N", "-D"}},
      {"busy week", busyWeek_->path(), {"-N", "-D", "-A"}},
      {"busy week, updates only", busyWeek_->path(), {}},
      // The lists themselves are submitted, as the normal run then does.
      {"busy week, archiver missing", busyWeek_->path(), {"-N", "-A"}, 127},
  };
  for (const auto& home : homes) {
    SCOPED_TRACE(home.name);
    ScopedTempDir dir;
    dir.CopyIn(home.start);
    Append(dir, "TESSLIN.CFG", "SUBMIT 2:2/20 3D 4D\n");
    ScopedTempDir exported;
    const std::string out = exported.Path("out");
    const Tree before = TreeSnapshot(dir.path());

    std::vector<std::string> testArguments = home.arguments;
    testArguments.insert(testArguments.begin(), "-t" + out);
    const Outcome test =
        RunIn(dir.path(), testArguments, kThisWeek, home.programExitCode);
    EXPECT_EQ(TreeDifferences(before, TreeSnapshot(dir.path())),
              (std::map<std::string, std::string>{}));
    EXPECT_NE(test.console.find("Ready."), std::string::npos);

    const Outcome normal =
        RunIn(dir.path(), home.arguments, kThisWeek, home.programExitCode);
    EXPECT_EQ(test.exitCode, normal.exitCode);
    EXPECT_NE(test.exitCode, 9);
    const Tree after = TreeSnapshot(dir.path());

    std::set<std::string> changed;
    for (const auto& [path, how] : TreeDifferences(before, after)) {
      // A directory's own time moves with its entries.
      const auto old = before.find(path);
      if (how == "changed" && old->second.type == fs::file_type::directory) {
        continue;
      }
      changed.insert(path);
      // The log differs by the test run's own lines.
      if (how == "deleted" || path == "TESSLIN.LOG") continue;
      const auto& entry = after.at(path);
      if (entry.type != fs::file_type::regular) continue;
      std::string bytes;
      if (FILE* file = std::fopen((out + "/" + path).c_str(), "rb")) {
        char buffer[4096];
        size_t done = 0;
        while ((done = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
          bytes.append(buffer, done);
        }
        std::fclose(file);
      } else {
        ADD_FAILURE() << path << " not exported";
        continue;
      }
      EXPECT_EQ(bytes, entry.bytes) << path;
    }
    // A file written again with the same bytes may keep its time where
    // the file system's times are coarse: it is named, but need not show.
    const auto sameAgain = [&before, &after](const std::string& path) {
      const auto old = before.find(path);
      const auto now = after.find(path);
      return old != before.end() && now != after.end() &&
             old->second.type == fs::file_type::regular &&
             old->second.bytes == now->second.bytes;
    };
    const std::set<std::string> named = SummaryPaths(test.console);
    for (const std::string& path : changed) {
      EXPECT_EQ(named.count(path), 1u) << path << " not named";
    }
    for (const std::string& path : named) {
      EXPECT_TRUE(changed.count(path) == 1 || sameAgain(path))
          << path << " named in vain";
    }
    // Nothing exported that the normal run did not write.
    for (const auto& [path, entry] : TreeSnapshot(out)) {
      if (entry.type != fs::file_type::regular) continue;
      EXPECT_TRUE(changed.count(path) == 1 ||
                  (sameAgain(path) && entry.bytes == after.at(path).bytes))
          << path << " exported in vain";
    }
    if (home.arguments.size() == 3) {
      EXPECT_NE(test.console.find("would run zip -q"), std::string::npos)
          << test.console;
    }
    if (home.programExitCode == 127) {
      EXPECT_NE(test.console.find("(rc=127)"), std::string::npos);
      EXPECT_NE(test.console.find("- not found (rc=127)"), std::string::npos)
          << test.console;
    }
  }
}

TEST_F(TestRunTest, AnExportDirectoryInUseEndsWith99AndChangesNothing) {
  ScopedTempDir dir;
  dir.CopyIn(kExampleHome);
  dir.WriteFile("used/file", "x");
  dir.WriteFile("a-file", "x");
  const Tree before = TreeSnapshot(dir.path());
  for (const std::string name : {"used", "a-file"}) {
    SCOPED_TRACE(name);
    const Outcome test = RunIn(dir.path(), {"-T" + dir.Path(name), "-N"});
    EXPECT_EQ(test.exitCode, 99);
    EXPECT_NE(test.console.find("! Test run directory"), std::string::npos)
        << test.console;
    EXPECT_EQ(test.console.find("Start,"), std::string::npos);
    EXPECT_EQ(TreeDifferences(before, TreeSnapshot(dir.path())),
              (std::map<std::string, std::string>{}));
  }
}

TEST_F(TestRunTest, ALiveRunsBusyFileIsToldAndNeitherStopsNorIsTouched) {
  ScopedTempDir dir;
  dir.CopyIn(busyWeek_->path());
  dir.WriteFile("TESSLIN.BSY", BusyFileLine(CurrentBusyFileOwner()));
  Append(dir, "TESSLIN.CFG", "LANGUAGE 1\n");
  const Tree before = TreeSnapshot(dir.path());

  const Outcome test = RunIn(dir.path(), {"-T", "-N"});
  EXPECT_EQ(test.exitCode, 0);
  EXPECT_NE(test.console.find("Testlauf: Belegt-Datei"), std::string::npos)
      << test.console;
  EXPECT_NE(test.console.find("wuerde schreiben: netmail"), std::string::npos);
  EXPECT_EQ(TreeDifferences(before, TreeSnapshot(dir.path())),
            (std::map<std::string, std::string>{}));
  // Another copy may be at work: its files are not leftovers.
  const std::string summary =
      test.console.substr(test.console.rfind("Fertig."));
  EXPECT_EQ(summary.find("TESSLIN.BSY"), std::string::npos) << summary;
  EXPECT_EQ(summary.find(kTemporaryNameLead), std::string::npos) << summary;
  EXPECT_EQ(RunIn(dir.path(), {"-N"}).exitCode, 9);
}

}  // namespace
}  // namespace tess
