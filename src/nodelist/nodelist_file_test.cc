/*
 * Runs NodelistFilesNewestFirst on files in temporary directories. A table pairs sets of file
 * names and header lines with the full order of paths expected; two further tests cover the letter
 * case of the bare name and an error while a candidate is opened. Results are compared as whole
 * paths, so order, count and spelling all matter.
 */
#include "nodelist/nodelist_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "testing/faulty_file_system.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

// The day number stays 000 whatever the date, so only the date text and the file name can tell two
// files apart.
std::string Header(const std::string& date) {
  return ";A FidoNet Nodelist for " + date + " -- Day number 000 : 0\r\n";
}

TEST(NodelistFilesTest, TheNewestCandidateFirstThenTheOlderOnes) {
  struct Case {
    const char* name;
    // file name and its first line ("" for a file without a header)
    std::vector<std::pair<std::string, std::string>> files;
    // newest first; "" for the configured name itself
    std::vector<std::string> expected;
  };
  const std::string dec27 = Header("Friday, December 27, 1996");
  const std::string jan03 = Header("Friday, January 3, 1997");
  const std::string jan10 = Header("Friday, January 10, 1997");
  // For 3, 10, 17 and 360 in "backwards round the circle" the gaps are 7, 7, 343 and 9. The widest
  // follows 17, so the order runs 17, 10, 3 and then wraps to 360.
  const std::vector<Case> cases = {
      {"highest number",
       {{"NODELIST.045", ""}, {"NODELIST.123", ""}},
       {"NODELIST.123", "NODELIST.045"}},
      {"day 0", {{"NODELIST.000", ""}}, {""}},
      {"name itself", {{"NODELIST", ""}, {"NODELIST.ARC", ""}}, {"NODELIST"}},
      {"none", {}, {""}},
      {"new year by header dates",
       {{"NODELIST.003", jan03}, {"NODELIST.362", dec27}},
       {"NODELIST.003", "NODELIST.362"}},
      {"new year by the circle of day numbers",
       {{"NODELIST.355", ""}, {"NODELIST.362", ""}, {"NODELIST.003", ""}},
       {"NODELIST.003", "NODELIST.362", "NODELIST.355"}},
      {"backwards round the circle",
       {{"NODELIST.010", ""},
        {"NODELIST.017", ""},
        {"NODELIST.360", ""},
        {"NODELIST.003", ""}},
       {"NODELIST.017", "NODELIST.010", "NODELIST.003", "NODELIST.360"}},
      {"dates beat numbers",
       {{"NODELIST.362", jan03}, {"NODELIST.003", dec27}},
       {"NODELIST.362", "NODELIST.003"}},
      {"undated candidates passed over when one is dated",
       {{"NODELIST.003", ""}, {"NODELIST.362", dec27}},
       {"NODELIST.362"}},
      {"equal dates: the first name",
       {{"NODELIST.003", jan03},
        {"NODELIST.010", jan10},
        {"NODELIST.4", jan03}},
       {"NODELIST.010", "NODELIST.003", "NODELIST.4"}},
      {"equal day numbers: the first name",
       {{"NODELIST.3", ""}, {"NODELIST.003", ""}, {"NODELIST.002", ""}},
       {"NODELIST.003", "NODELIST.3", "NODELIST.002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir temp;
    for (const auto& [file, header] : c.files) {
      // With an empty header the Zone line becomes the first line, which leaves the file undated
      // but not empty.
      temp.WriteFile(file, header + "Zone,2,Z,X,Y,0\r\n");
    }
    std::vector<std::string> expected;
    for (const std::string& name : c.expected) {
      expected.push_back(temp.Path(name.empty() ? "NODELIST" : name));
    }
    // The old element must be gone afterwards, which shows that the output is cleared before it is
    // filled.
    std::vector<std::string> paths{"stale"};
    EXPECT_EQ(
        NodelistFilesNewestFirst(RealFiles(), temp.Path("NODELIST"), &paths),
        0);
    EXPECT_EQ(paths, expected);
  }
}

TEST(NodelistFilesTest, FindsTheBaseNameInAnyCase) {
  // Where names ignore letter case, "NODELIST" would itself count as the entry and the lower-case
  // spelling would not come back.
  TESSLINE_POSIX_ONLY(PosixNeed::kCaseSensitive);
  ScopedTempDir temp;
  temp.WriteFile("nodelist", "x");
  std::vector<std::string> paths;
  EXPECT_EQ(
      NodelistFilesNewestFirst(RealFiles(), temp.Path("NODELIST"), &paths), 0);
  EXPECT_EQ(paths, std::vector<std::string>{temp.Path("nodelist")});
}

TEST(NodelistFilesTest, AnUnreadableCandidateIsTheOnlyPathAndSaysWhy) {
  ScopedTempDir temp;
  // Both files carry the same date, so neither the dates nor a missing header can explain the
  // outcome.
  for (const char* name : {"NODELIST.002", "NODELIST.003"}) {
    temp.WriteFile(name, Header("Friday, January 3, 1997"));
  }
  FaultyFileSystem files(RealFiles());
  files.FailAt(1, EACCES);
  std::vector<std::string> paths{"stale"};
  EXPECT_EQ(NodelistFilesNewestFirst(files, temp.Path("NODELIST"), &paths),
            EACCES);
  ASSERT_EQ(paths.size(), 1u);
  // Comparing with the operation that failed ties the path to the right file without assuming
  // which of the two is opened first.
  EXPECT_EQ(files.failed(), "open " + paths[0]);
}

}  // namespace
}  // namespace tess
