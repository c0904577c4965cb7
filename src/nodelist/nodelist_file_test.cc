#include "nodelist/nodelist_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/scoped_temp_dir.h"
#include "platform/test_files.h"
#include "platform/test_platform.h"

namespace tess {
namespace {

std::string Header(const std::string& date) {
  return ";A FidoNet Nodelist for " + date + " -- Day number 000 : 0\r\n";
}

TEST(ChooseNodelistFileTest, TakesTheNewestCandidate) {
  struct Case {
    const char* name;
    // file name and its first line ("" for a file without a header)
    std::vector<std::pair<std::string, std::string>> files;
    std::string expected;  // "" for the configured name itself
  };
  const std::string dec27 = Header("Friday, December 27, 1996");
  const std::string jan03 = Header("Friday, January 3, 1997");
  const std::vector<Case> cases = {
      {"highest number",
       {{"NODELIST.045", ""}, {"NODELIST.123", ""}},
       "NODELIST.123"},
      {"letter case",
       {{"NODELIST.123", ""}, {"nodelist.045", ""}},
       "NODELIST.123"},
      {"letter case kept",
       {{"nodelist.123", ""}, {"NODELIST.045", ""}},
       "nodelist.123"},
      {"archive", {{"NODELIST.Z62", ""}, {"NODELIST.061", ""}}, "NODELIST.061"},
      {"archive only", {{"NODELIST.ZIP", ""}}, ""},
      {"day 0", {{"NODELIST.000", ""}}, ""},
      {"longer extension",
       {{"NODELIST.362.bak", ""}, {"NODELIST.361", ""}},
       "NODELIST.361"},
      {"one digit", {{"NODELIST.7", ""}}, "NODELIST.7"},
      {"name itself", {{"NODELIST", ""}, {"NODELIST.ARC", ""}}, "NODELIST"},
      {"other name", {{"OTHER.999", ""}}, ""},
      {"none", {}, ""},
      {"new year by header dates",
       {{"NODELIST.003", jan03}, {"NODELIST.362", dec27}},
       "NODELIST.003"},
      {"new year by the circle of day numbers",
       {{"NODELIST.355", ""}, {"NODELIST.362", ""}, {"NODELIST.003", ""}},
       "NODELIST.003"},
      {"dates beat numbers",
       {{"NODELIST.362", jan03}, {"NODELIST.003", dec27}},
       "NODELIST.362"},
      {"undated candidates passed over when one is dated",
       {{"NODELIST.003", ""}, {"NODELIST.362", dec27}},
       "NODELIST.362"},
      {"equal dates: the first name",
       {{"NODELIST.003", jan03}, {"NODELIST.010", jan03}},
       "NODELIST.003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir temp;
    int error = -1;
    for (const auto& [file, header] : c.files) {
      temp.WriteFile(file, header + "Zone,2,Z,X,Y,0\r\n");
    }
    EXPECT_EQ(ChooseNodelistFile(RealFiles(), temp.Path("NODELIST"), &error),
              temp.Path(c.expected.empty() ? "NODELIST" : c.expected));
  }
}

TEST(ChooseNodelistFileTest, FindsTheBaseNameInAnyCase) {
  TESSLINE_POSIX_ONLY(PosixNeed::kCaseSensitive);
  ScopedTempDir temp;
  int error = -1;
  temp.WriteFile("nodelist", "x");
  EXPECT_EQ(ChooseNodelistFile(RealFiles(), temp.Path("NODELIST"), &error),
            temp.Path("nodelist"));
}

TEST(ChooseNodelistFileTest, ABaseNameWithADot) {
  ScopedTempDir temp;
  int error = -1;
  temp.WriteFile("z2.daily.067", "x");
  temp.WriteFile("z2.daily.zip", "x");
  EXPECT_EQ(ChooseNodelistFile(RealFiles(), temp.Path("z2.daily"), &error),
            temp.Path("z2.daily.067"));
}

}  // namespace
}  // namespace tess
