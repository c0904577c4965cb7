#include "run/test_run_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "overlay/overlay_env.h"
#include "platform/name_match.h"
#include "platform/path.h"
#include "platform/text_file.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

// `path` below an export directory as the whole-path rule puts it: the
// drive's colon and the leading separators left out.
std::string Below(const std::string& root, const std::string& path) {
  std::string whole;
  for (char c : path) {
    if (c == ':') continue;
    if (IsDirectorySeparator(c) &&
        (whole.empty() || IsDirectorySeparator(whole.back()))) {
      continue;
    }
    whole += c;
  }
  return root + whole;
}

// A keeper whose directories lie beside the home names them with ".."
// and starts the run in the home; the run writes through such names, and
// their export must stay below the export directory instead of reaching
// the directories beside it.
TEST(TestRunReportTest, ExportedFilesStayBelowTheExportDirectory) {
  ScopedTempDir dir;
  ASSERT_EQ(MakeDirectory(dir.Path("netmail")), 0);
  const std::string sep(1, DirectorySeparator());
  const std::string out = dir.Path("out") + sep;
  // The run names its files from the current directory; the way to
  // dir/netmail from there goes up to the root and down again.  A copy
  // that left the export directory would land in dir/netmail itself.
  const std::string current = DirectoryPart(AbsolutePath("_"));
  if (current[1] == ':' &&
      !EqualIgnoringCase(current.substr(0, 1), dir.path().substr(0, 1))) {
    GTEST_SKIP() << "the scratch directory is on another drive";
  }
  // Enough ".." to reach the root from the current directory, and from
  // the export directory as well.
  std::string up;
  for (char c : current + out) {
    if (IsDirectorySeparator(c)) up += ".." + sep;
  }
  std::string netmail = dir.Path("netmail") + sep;
  const std::string down =
      netmail.substr(netmail.size() >= 2 && netmail[1] == ':' ? 3 : 1);
  struct Case {
    std::string written;   // as the run names it
    std::string exported;  // where its copy goes
  };
  const Case cases[] = {
      {current + up + down + "1.msg", Below(out, netmail + "1.msg")},
      {current + up + "." + sep + down + "." + sep + "2.msg",
       Below(out, netmail + "2.msg")},
      {current + "." + sep + "a.txt", out + "a.txt"},
  };
  FakeEnv env;
  OverlayEnv run(env);
  for (const Case& c : cases) {
    TextFileWriter writer(run.files());
    ASSERT_TRUE(writer.Open(c.written, TextFileWriter::Mode::kReplace))
        << c.written;
    writer.WriteRaw(c.written);
    ASSERT_TRUE(writer.Commit()) << c.written;
  }
  ASSERT_EQ(PrepareExportDirectory(env.files(), out), std::nullopt);
  EXPECT_EQ(ExportTestRun(run, out, Language::kEnglish), 0);
  EXPECT_EQ(env.recording_console().text(), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    std::string bytes;
    ASSERT_EQ(ReadWholeFile(RealFiles(), c.exported, &bytes), 0);
    EXPECT_EQ(bytes, c.written);
  }
  EXPECT_EQ(FindMatching(dir.Path("netmail") + sep + "*").size(), 0u);
}

TEST(TestRunReportTest, AnExportDirectoryIsMadeOrTheReasonSaid) {
  ScopedTempDir dir;
  dir.WriteFile("file", "x");
  ASSERT_EQ(MakeDirectory(dir.Path("full")), 0);
  dir.WriteFile("full/taken", "x");
  struct Case {
    std::string directory;
    std::string problem;  // its start; "" for none
  };
  const char sep = DirectorySeparator();
  const Case cases[] = {
      {dir.Path("new"), ""},
      {dir.Path("deep") + sep + "er", ""},
      {dir.Path("file") + sep + "out", "Test run directory cannot be made: "},
      {dir.Path("full"), "Test run directory is not empty: "},
      {dir.Path("file"), "Test run directory is not a directory: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    const std::optional<std::string> problem =
        PrepareExportDirectory(RealFiles(), c.directory);
    if (c.problem.empty()) {
      EXPECT_EQ(problem, std::nullopt);
      EXPECT_TRUE(IsDirectory(c.directory));
    } else {
      ASSERT_TRUE(problem.has_value());
      EXPECT_EQ(problem->substr(0, c.problem.size()), c.problem);
      EXPECT_NE(problem->find(c.directory), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tess
