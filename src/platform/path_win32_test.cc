/*
 * Checks the path helpers under Windows rules, where backslash and slash both separate and a drive
 * letter may stand without either. Tables pair each input with its expected result; the last test
 * also depends on the current directory of the process.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/path.h"

namespace tess {
namespace {

// A drive letter alone is not enough: C:FIDO is relative to the current directory of drive C,
// while a leading separator counts even without a drive.
TEST(PathTest, DrivesAndBothSeparatorsMakeAbsolutePaths) {
  struct Case {
    std::string path;
    bool absolute;
  };
  const Case cases[] = {
      {"C:\\FIDO\\TESSLIN.CFG", true},
      {"c:/fido", true},
      {"\\FIDO", true},
      {"/fido", true},
      {"\\\\server\\share", true},
      {"C:FIDO", false},
      {"FIDO\\X", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsAbsolutePath(c.path), c.absolute);
  }
}

TEST(PathTest, ComponentsSplitAtEitherSeparatorOrADrive) {
  struct Case {
    std::string path;
    std::string directory;
    std::string base;
  };
  // In each row directory and base joined give the path again, so the split loses no character.
  const Case cases[] = {
      {"C:\\FIDO\\IN\\BOSS.PNT", "C:\\FIDO\\IN\\", "BOSS.PNT"},
      {"C:/fido/in/boss.pnt", "C:/fido/in/", "boss.pnt"},
      {"C:\\FIDO/IN\\BOSS.PNT", "C:\\FIDO/IN\\", "BOSS.PNT"},
      {"C:BOSS.PNT", "C:", "BOSS.PNT"},
      {"BOSS.PNT", "", "BOSS.PNT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DirectoryPart(c.path), c.directory);
    EXPECT_EQ(BaseName(c.path), c.base);
  }
  EXPECT_FALSE(IsBareName("C:BOSS.PNT"));
  EXPECT_FALSE(IsBareName("IN/BOSS.PNT"));
  EXPECT_FALSE(IsBareName("IN\\BOSS.PNT"));
  EXPECT_TRUE(IsBareName("BOSS.PNT"));
}

TEST(PathTest, DirectoryPrefixKeepsABareDriveAsItIs) {
  // An empty directory must stay empty: a backslash put in front of a file name would point at the
  // root.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"FIDO", "FIDO\\"},
      {"C:\\FIDO", "C:\\FIDO\\"},
      {"C:\\FIDO\\", "C:\\FIDO\\"},
      {"C:/fido/", "C:/fido/"},
      {"\\", "\\"},
      // The current directory of drive C, not its root.
      {"C:", "C:"},
      {"C:FIDO", "C:FIDO\\"},
  };
  for (const auto& [directory, prefix] : cases) {
    SCOPED_TRACE(directory);
    EXPECT_EQ(DirectoryPrefix(directory), prefix);
  }
}

TEST(PathTest, RelativePathsGetTheCurrentDirectory) {
  // The current directory differs between runs, so only the form and the last component are
  // checked.
  const std::string full = AbsolutePath("x.txt");
  EXPECT_TRUE(IsAbsolutePath(full)) << full;
  EXPECT_EQ(BaseName(full), "x.txt");
  EXPECT_EQ(AbsolutePath("D:\\x"), "D:\\x");
}

}  // namespace
}  // namespace tess
