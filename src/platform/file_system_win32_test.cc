// What only Windows file systems have: devices under reserved names,
// the read-only attribute, both separators, letters that ignore case.

#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

TEST(FileSystemTest, DevicesAreNoFilesToRead) {
  std::vector<std::string> lines;
  // NUL names a device from within any directory, so the test needs no file of its own and expects
  // the refusal to come from the kind of entry.
  EXPECT_EQ(ReadTextLines(RealFiles(), "NUL", &lines), kErrorNotRegularFile);
}

TEST(FileSystemTest, EitherSeparatorAndAnyCaseReachTheSameFile) {
  ScopedTempDir dir;
  dir.WriteFile("IN\\BOSS.PNT", "x\r\n");
  // Differs from the name written above in both the separator and the letter case, so one path
  // covers both rules.
  const std::string forward = dir.path() + "in/boss.pnt";
  EXPECT_EQ(EntryKindOf(forward), EntryKind::kFile);
  EXPECT_TRUE(SameFile(forward, dir.Path("IN\\BOSS.PNT")));
  EXPECT_TRUE(IsDirectory(dir.path() + "in/"));
  // The pattern's lower-case ending still matches, and the name comes back as stored, BOSS.PNT,
  // not as the pattern spells it.
  EXPECT_EQ(FindMatching(dir.path() + "IN\\*.pnt"),
            std::vector<std::string>{dir.path() + "IN\\BOSS.PNT"});
}

TEST(FileSystemTest, ReadOnlyFilesAreMadeWritableAndThenRemoved) {
  ScopedTempDir dir;
  dir.WriteFile("OLD.MSG", "x");
  namespace fs = std::filesystem;
  fs::permissions(dir.Path("OLD.MSG"),
                  fs::perms::all & ~fs::perms::owner_write);
  // The removal has to fail here first, or the success below would not show that MakeWritable made
  // the difference.
  EXPECT_NE(RemoveFile(dir.Path("OLD.MSG")), 0);
  EXPECT_EQ(MakeWritable(dir.Path("OLD.MSG")), 0);
  EXPECT_EQ(RemoveFile(dir.Path("OLD.MSG")), 0);
}

TEST(FileSystemTest, SharingAndAccessErrorsAreRetried) {
  // Another process may let go of a file, so these two errors can pass with time.
  EXPECT_TRUE(IsTransientError(EBUSY));
  EXPECT_TRUE(IsTransientError(EACCES));
  EXPECT_FALSE(IsTransientError(ENOENT));
}

}  // namespace
}  // namespace tess
