// The Debian package as a keeper gets it: built with CPack from this build
// tree, its contents listed with dpkg-deb, unpacked into a scratch root,
// and the unpacked tesslin run on the unpacked example home.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "log_entries.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "util/text.h"

namespace tess::e2e {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The paths of a `dpkg-deb -c` listing, without the leading ".".
Strings PackagedPaths(const std::string& listing) {
  Strings paths;
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    const size_t start = line.find(" ./");
    if (start == std::string::npos) continue;
    std::string path = line.substr(start + 2);
    // A link is listed with its target: "path -> target".
    if (const size_t arrow = path.find(" -> "); arrow != std::string::npos) {
      path.resize(arrow);
    }
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    paths.push_back(path);
  }
  return paths;
}

bool Contains(const Strings& paths, const std::string& path) {
  for (const std::string& entry : paths) {
    if (entry == path) return true;
  }
  return false;
}

// The package built by CPack from this build tree into `dir`/out; "" (and
// a failure reported) when there is not exactly one.
std::string BuildPackage(const ScopedTempDir& dir) {
  const CommandResult built =
      RunCommand(dir.path(), {}, TESSLINE_CPACK,
                 {"-G", "DEB", "--config",
                  std::string(TESSLINE_BINARY_DIR) + "/CPackConfig.cmake", "-B",
                  dir.Path("out")});
  EXPECT_EQ(built.exitCode, 0) << built.output;
  const Strings packages = FindMatching(dir.Path("out/tesslin_*.deb"));
  EXPECT_EQ(packages.size(), 1u) << built.output;
  return packages.size() == 1 ? packages.front() : "";
}

TEST(DebianPackageTest, BuildsInstallsAndRunsOnTheExample) {
  TESSLINE_REQUIRE_TOOL("dpkg-deb");
  TESSLINE_REQUIRE_TOOL("dpkg");
  ScopedTempDir dir;

  const std::string deb = BuildPackage(dir);
  ASSERT_FALSE(deb.empty());

  // Debian's own check of a binary package: no error and no warning.
  // (Here rather than in a test of its own: two packagings at once would
  // build this tree twice at the same time.)
  if (ToolAvailable("lintian") || std::getenv("TESSLINE_REQUIRE_TOOLS")) {
    const CommandResult lintian = RunCommand(
        dir.path(), {}, "lintian",
        {"--fail-on", "error,warning", "--tag-display-limit", "0", deb});
    EXPECT_EQ(lintian.exitCode, 0) << lintian.output;
  }

  const CommandResult fields =
      RunCommand(dir.path(), {}, "dpkg-deb", {"-f", deb, "Package", "Depends"});
  ASSERT_EQ(fields.exitCode, 0) << fields.output;
  EXPECT_TRUE(StartsWith(fields.output, "Package: tesslin\n")) << fields.output;
  EXPECT_NE(fields.output.find("libc6"), std::string::npos) << fields.output;

  // The programs, the manual page under both names, the README and every
  // file of the examples; nothing outside these places (no tests, no
  // libraries, no headers).
  const CommandResult listing =
      RunCommand(dir.path(), {}, "dpkg-deb", {"-c", deb});
  ASSERT_EQ(listing.exitCode, 0) << listing.output;
  const Strings paths = PackagedPaths(listing.output);
  Strings expected = {"/usr/bin/tesslin",
                      "/usr/bin/tesslin2",
                      "/usr/share/man/man1/tesslin.1.gz",
                      "/usr/share/man/man1/tesslin2.1.gz",
                      "/usr/share/doc/tesslin/README.md",
                      "/usr/share/doc/tesslin/changelog.gz",
                      "/usr/share/doc/tesslin/copyright"};
  const fs::path examples = fs::path(TESSLINE_SOURCE_DIR) / "examples";
  for (const char* part : {"home", "systemd", "cron"}) {
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(examples / part)) {
      if (!entry.is_regular_file() || entry.path().filename() == ".keep") {
        continue;
      }
      expected.push_back("/usr/share/doc/tesslin/examples/" +
                         entry.path().lexically_relative(examples).string());
    }
  }
  for (const std::string& path : expected) {
    EXPECT_TRUE(Contains(paths, path)) << path << "\n" << listing.output;
  }
  for (const std::string& path : paths) {
    const bool inPlace =
        StartsWith(path, "/usr/bin") || StartsWith(path, "/usr/share/man") ||
        StartsWith(path, "/usr/share/doc/tesslin") || path == "/usr" ||
        path == "/usr/share" || path == "/usr/share/doc";
    EXPECT_TRUE(inPlace) << path;
  }

  const std::string root = dir.Path("root");
  const CommandResult unpacked =
      RunCommand(dir.path(), {}, "dpkg", {"-x", deb, root});
  ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output;
  const std::string home = dir.Path("home/");
  fs::copy(root + "/usr/share/doc/tesslin/examples/home", home,
           fs::copy_options::recursive);

  const CommandResult run = RunCommand(home, {"TESSLIN=" + home},
                                       root + "/usr/bin/tesslin", {"-N", "-I"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Strings log = LogEntries(dir.ReadFile("home/TESSLIN.LOG"));
  EXPECT_TRUE(Contains(log, "* Start, Tessaline V1.27 DOS")) << run.output;
  EXPECT_TRUE(Contains(log, "* Ready.")) << run.output;
  EXPECT_EQ(FindMatching(home + "lists/PTS24.???").size(), 1u) << run.output;
  EXPECT_EQ(FindMatching(home + "lists/PTS24_4D.???").size(), 1u);
  EXPECT_TRUE(PathExists(home + "netmail/2.msg"));
  EXPECT_TRUE(FindMatching(home + "inbound/*").empty());

  const CommandResult usage =
      RunCommand(home, {}, root + "/usr/bin/tesslin2", {"-?"});
  EXPECT_EQ(usage.exitCode, 0) << usage.output;

  // Both names of the compressed page open the page.
  for (const char* name : {"tesslin", "tesslin2"}) {
    SCOPED_TRACE(name);
    const CommandResult page =
        RunCommand(dir.path(), {"LC_ALL=C.UTF-8", "MANWIDTH=80"}, "man",
                   {"-M", root + "/usr/share/man", "-P", "cat", name});
    EXPECT_EQ(page.exitCode, 0) << page.output;
    EXPECT_NE(page.output.find("tesslin2"), std::string::npos) << page.output;
  }
}

}  // namespace
}  // namespace tess::e2e
