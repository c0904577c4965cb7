/*
 * Checks the POSIX path rules on literal strings, with Windows-style paths among them to show that
 * a backslash or a drive is just part of a name here.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/path.h"

namespace tess {
namespace {

TEST(PathTest, AbsolutePathsBeginWithASlash) {
  struct Case {
    std::string path;
    bool absolute;
  };
  const Case cases[] = {
      {"/etc/tesslin.cfg", true}, {"/", true}, {"tesslin.cfg", false},
      {"./tesslin.cfg", false},   {"", false}, {"C:\\FIDO", false},
      {"\\FIDO", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsAbsolutePath(c.path), c.absolute);
  }
}

TEST(PathTest, OnlyTheSlashSeparates) {
  EXPECT_EQ(BaseName("/fido/in/BOSS.PNT"), "BOSS.PNT");
  EXPECT_EQ(DirectoryPart("/fido/in/BOSS.PNT"), "/fido/in/");
  EXPECT_EQ(BaseName("in\\BOSS.PNT"), "in\\BOSS.PNT");
  EXPECT_EQ(DirectoryPart("BOSS.PNT"), "");
  EXPECT_TRUE(IsBareName("C:BOSS.PNT"));
  EXPECT_FALSE(IsBareName("in/BOSS.PNT"));
  EXPECT_EQ(AbsolutePath("/x"), "/x");
  // The current directory differs from run to run, so the result is checked at its two ends.
  EXPECT_EQ(AbsolutePath("x").back(), 'x');
  EXPECT_EQ(AbsolutePath("x").front(), '/');
}

TEST(PathTest, DirectoryPrefixAddsTheSlashWhereOneIsMissing) {
  // "" and "/" have an empty base name and stay as they are; "in\" does not end in a separator
  // here, so it gains a slash.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},   {"fido", "fido/"}, {"fido/in/", "fido/in/"},
      {"/", "/"}, {"C:", "C:/"},     {"in\\", "in\\/"},
  };
  for (const auto& [directory, prefix] : cases) {
    SCOPED_TRACE(directory);
    EXPECT_EQ(DirectoryPrefix(directory), prefix);
  }
}

}  // namespace
}  // namespace tess
