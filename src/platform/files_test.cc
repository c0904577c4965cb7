#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"
#include "platform/path.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

namespace fs = std::filesystem;

TEST(FilesTest, AddBackslashEndsWithTheMachinesSeparator) {
  const std::string sep(1, DirectorySeparator());
  EXPECT_EQ(AddBackslash("tess"), "tess" + sep);
  EXPECT_EQ(AddBackslash("tess" + sep), "tess" + sep);
  EXPECT_EQ(AddBackslash("tess/"), "tess/");
  EXPECT_EQ(AddBackslash(""), sep);
}

TEST(FilesTest, EntryExistsFindsAnyKindOfEntry) {
  ScopedTempDir dir;
  dir.WriteFile("SEGMENT.240", "x");
  dir.WriteFile(".hidden", "");
  dir.WriteFile("inbound/upd.txt", "y");
  struct Case {
    std::string name;
    bool exists;
  };
  const Case cases[] = {
      {"SEGMENT.240", true},
      {"segment.240", true},  // letter case of the name does not matter
      {"Segment.240", true},
      {"SEGMENT.241", false},
      {".hidden", true},
      {"inbound", true},  // a directory counts
      {"INBOUND", true},
      {"inbound/upd.txt", true},
      {"inbound/UPD.TXT", true},
      {"missing/upd.txt", false},
      {"SEGMENT.*", true},
      {"seg*.2?0", true},
      {"*.241", false},
      {"inbound/*", true},
      {"inbound/?", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EntryExists(RealFiles(), dir.Path(c.name)), c.exists);
  }
  EXPECT_FALSE(EntryExists(RealFiles(), ""));
}

TEST(FilesTest, DeleteFileRemovesReadOnlyFile) {
  ScopedTempDir dir;
  dir.WriteFile("POINTS.240", "stored");
  const std::string path = dir.Path("POINTS.240");
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read,
                  fs::perm_options::replace);
  EXPECT_EQ(DeleteFile(RealFiles(), path), 0);
  EXPECT_FALSE(fs::exists(path));
}

TEST(FilesTest, DeleteFileFindsNameInOtherCase) {
  ScopedTempDir dir;
  dir.WriteFile("POINTS.240", "stored");
  dir.WriteFile("other", "kept");
  EXPECT_EQ(DeleteFile(RealFiles(), dir.Path("points.240")), 0);
  EXPECT_FALSE(fs::exists(dir.Path("POINTS.240")));
  EXPECT_EQ(dir.ReadFile("other"), "kept");
}

TEST(FilesTest, DeleteFileOfMissingFileFailsAndTouchesNothing) {
  ScopedTempDir dir;
  dir.WriteFile("POINTS.240", "stored");
  EXPECT_NE(DeleteFile(RealFiles(), dir.Path("POINTS.241")), 0);
  EXPECT_NE(DeleteFile(RealFiles(), dir.Path("nowhere/POINTS.240")), 0);
  EXPECT_EQ(dir.ReadFile("POINTS.240"), "stored");
}

TEST(FilesTest, DeleteFileLeavesDirectoriesAlone) {
  ScopedTempDir dir;
  fs::create_directory(dir.Path("empty"));
  dir.WriteFile("full/inside", "kept");
  EXPECT_NE(DeleteFile(RealFiles(), dir.Path("empty")), 0);
  EXPECT_NE(DeleteFile(RealFiles(), dir.Path("FULL")), 0);
  EXPECT_TRUE(fs::is_directory(dir.Path("empty")));
  EXPECT_EQ(dir.ReadFile("full/inside"), "kept");
}

TEST(FilesTest, DeleteFileRemovesALinkButNeverTouchesItsTarget) {
  TESSLINE_POSIX_ONLY(PosixNeed::kFileKinds);
  ScopedTempDir dir;
  dir.WriteFile("outside/secret", "kept");
  const std::string target = dir.Path("outside/secret");
  fs::permissions(target, fs::perms::owner_read, fs::perm_options::replace);
  fs::create_symlink(target, dir.Path("BOSS.PNT"));
  fs::create_symlink(dir.Path("nowhere"), dir.Path("DANGLING.PNT"));
  EXPECT_EQ(DeleteFile(RealFiles(), dir.Path("BOSS.PNT")), 0);
  EXPECT_EQ(DeleteFile(RealFiles(), dir.Path("dangling.pnt")), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path("BOSS.PNT"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path("DANGLING.PNT"))));
  EXPECT_EQ(dir.ReadFile("outside/secret"), "kept");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read);
}

}  // namespace
}  // namespace tess
