/*
 * Checks the directory, file-creation and temporary-name helpers against real files. A test makes
 * its own ScopedTempDir, so it knows beforehand which names exist and which are missing. The
 * temporary-name tests run for both flavours, because the names are made differently, while both
 * must claim a name by creating the file.
 */
#include "msgarea/file_helpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/path.h"
#include "platform/process.h"
#include "platform/temporary_name.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "util/text.h"

namespace tess {
namespace {

TEST(FileHelpersTest, DirectoryExistsWithOrWithoutSlash) {
  ScopedTempDir dir;
  dir.WriteFile("file", "x");
  const std::string path = dir.path();
  EXPECT_TRUE(DirectoryExists(RealFiles(), path));
  // path() ends in a slash, so dropping its last character gives the same directory spelled
  // without one.
  EXPECT_TRUE(DirectoryExists(RealFiles(), path.substr(0, path.size() - 1)));
  EXPECT_TRUE(DirectoryExists(RealFiles(), ""));
  EXPECT_FALSE(DirectoryExists(RealFiles(), dir.Path("missing/")));
  EXPECT_FALSE(DirectoryExists(RealFiles(), dir.Path("file")));
}

TEST(FileHelpersTest, CreateEmptyFileNeverEmptiesAnExistingOne) {
  ScopedTempDir dir;
  EXPECT_EQ(CreateEmptyFile(RealFiles(), dir.Path("new")), 0);
  EXPECT_EQ(std::filesystem::file_size(dir.Path("new")), 0u);
  dir.WriteFile("old", "keep me");
  // A 0 means that the file is there, not that this call made it.
  EXPECT_EQ(CreateEmptyFile(RealFiles(), dir.Path("old")), 0);
  EXPECT_EQ(dir.ReadFile("old"), "keep me");
  EXPECT_NE(CreateEmptyFile(RealFiles(), dir.Path("missing/new")), 0);
  EXPECT_TRUE(FileOpens(RealFiles(), dir.Path("old")));
  EXPECT_FALSE(FileOpens(RealFiles(), dir.Path("none")));
}

TEST(FileHelpersTest, TemporaryNamesAreClaimedInTheDirectory) {
  for (Flavour flavour : {Flavour::kDos, Flavour::kOs2}) {
    SCOPED_TRACE(flavour == Flavour::kDos ? "DOS" : "OS/2");
    ScopedTempDir dir;
    std::string first;
    EXPECT_EQ(UniqueTempName(RealFiles(), dir.path(), flavour, &first), 0);
    std::string second;
    EXPECT_EQ(
        UniqueTempName(RealFiles(), dir.path().substr(0, dir.path().size() - 1),
                       flavour, &second),
        0);
    EXPECT_NE(first, second);
    for (const std::string& name : {first, second}) {
      EXPECT_EQ(DirectoryPart(name), dir.path());
      EXPECT_TRUE(PathExists(name)) << "claimed by creating it";
      const std::string upper = UpperCase(name);
      // Upper-casing catches the extension in any letter case. The min keeps the subtraction from
      // wrapping below zero for a name shorter than four characters, where substr would throw.
      EXPECT_NE(upper.substr(upper.size() - std::min<size_t>(4, upper.size())),
                ".MSG");
      // Recognisable as this process's, so a later run can tell a leftover.
      const auto owner = OwnerOfTemporaryName(BaseName(name));
      // Must stop here on failure, since the next line dereferences the optional.
      ASSERT_TRUE(owner.has_value()) << name;
      EXPECT_EQ(owner->processId, CurrentProcessId());
    }
    if (flavour == Flavour::kOs2) {
      // Counting starts at 1, and the second call gets 2 because the first file still exists.
      EXPECT_EQ(first, dir.Path(TemporaryNamePrefix() + "1"));
      EXPECT_EQ(second, dir.Path(TemporaryNamePrefix() + "2"));
    }
  }
}

TEST(FileHelpersTest, TemporaryNamesFailInAMissingDirectory) {
  ScopedTempDir dir;
  for (Flavour flavour : {Flavour::kDos, Flavour::kOs2}) {
    // Filled beforehand to show that a failure clears the name.
    std::string name = "stale";
    EXPECT_EQ(UniqueTempName(RealFiles(), dir.Path("missing"), flavour, &name),
              ENOENT);
    EXPECT_EQ(name, "");
  }
}

}  // namespace
}  // namespace tess
