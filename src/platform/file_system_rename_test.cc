/*
 * Runs RenameNoReplace inside a fresh temporary directory and checks both the returned error and
 * what is left on disk. A free name takes over the contents, a taken one gives EEXIST with both
 * entries untouched, and a missing source gives ENOENT without creating the target.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/file_system.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

TEST(RenameNoReplaceTest, RenamesOntoAFreeName) {
  ScopedTempDir dir;
  dir.WriteFile("from", "mine");
  EXPECT_EQ(RenameNoReplace(dir.Path("from"), dir.Path("to")), 0);
  EXPECT_FALSE(PathExists(dir.Path("from")));
  EXPECT_EQ(dir.ReadFile("to"), "mine");
}

TEST(RenameNoReplaceTest, NeverReplacesAnExistingEntry) {
  ScopedTempDir dir;
  dir.WriteFile("from", "mine");
  dir.WriteFile("file", "theirs");
  ASSERT_EQ(MakeDirectory(dir.Path("directory")), 0);
  for (const char* target : {"file", "directory"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(RenameNoReplace(dir.Path("from"), dir.Path(target)), EEXIST);
    // The source must survive the first refusal, because the next round tries to rename it again.
    EXPECT_EQ(dir.ReadFile("from"), "mine");
  }
  EXPECT_EQ(dir.ReadFile("file"), "theirs");
  EXPECT_TRUE(IsDirectory(dir.Path("directory")));
}

TEST(RenameNoReplaceTest, AMissingSourceIsReported) {
  ScopedTempDir dir;
  EXPECT_EQ(RenameNoReplace(dir.Path("none"), dir.Path("to")), ENOENT);
  EXPECT_FALSE(PathExists(dir.Path("to")));
}

}  // namespace
}  // namespace tess
