/*
 * Runs the path helpers, directory making, existence tests and deletion mostly on real temporary
 * directories, and compares both the returned errors and what is on disk afterwards. Where the
 * calls themselves matter, a FaultyFileSystem in front of the real one records the changes asked
 * for and fails a chosen one. That tells a level that was skipped from one that was asked for
 * again. Results that depend on the platform are only checked for being an error.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/path.h"
#include "testing/faulty_file_system.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

namespace fs = std::filesystem;

TEST(FilesTest, WithTrailingSeparatorEndsWithTheMachinesSeparator) {
  const std::string sep(1, DirectorySeparator());
  EXPECT_EQ(WithTrailingSeparator("tess"), "tess" + sep);
  EXPECT_EQ(WithTrailingSeparator("tess" + sep), "tess" + sep);
  // A slash counts as a separator on either platform, so nothing is added even where the machine's
  // own is a backslash.
  EXPECT_EQ(WithTrailingSeparator("tess/"), "tess/");
  EXPECT_EQ(WithTrailingSeparator(""), sep);
}

// A directory setting keeps "" as the current directory and ends any other
// value in a separator, a bare drive too: "C:" names the drive's root
// there, as it always did (DirectoryPrefix reads it as the system does).
TEST(FilesTest, DirectoryValueEndsEveryValueButTheEmptyOne) {
  const std::string sep(1, DirectorySeparator());
  // The value of 300 characters shows that no length limit cuts the text.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"fido", "fido" + sep},
      {"fido" + sep, "fido" + sep},
      {"C:", "C:" + sep},
      {std::string(300, 'd'), std::string(300, 'd') + sep},
  };
  for (const auto& [value, directory] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(DirectoryValue(value), directory);
  }
}

TEST(MakeDirectoriesTest, MakesTheMissingLevelsOnly) {
  ScopedTempDir dir;
  ASSERT_EQ(MakeDirectory(dir.Path("have")), 0);
  const std::string sep(1, DirectorySeparator());
  struct Case {
    std::string path;
    std::vector<std::string> made;  // the levels asked for, in order
  };
  // The cases share one directory and build on each other: the second makes have/new/deeper, so
  // the third has only its last level to make. Another order would change the expected lists.
  const Case cases[] = {
      {"have" + sep, {}},
      {"have/new/deeper/", {"have/new", "have/new/deeper"}},
      {"have/new/deeper/last", {"have/new/deeper/last"}},
      {"other", {"other"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new recorder for each case keeps the calls of earlier cases out of the list.
    FaultyFileSystem files(RealFiles());
    // No case makes 99 levels, so a count left unwritten would show, also where nothing had to be
    // made.
    size_t made = 99;
    EXPECT_EQ(MakeDirectories(files, dir.Path(c.path), &made), 0);
    EXPECT_EQ(made, c.made.size());
    std::vector<std::string> expected;
    for (const std::string& level : c.made) {
      expected.push_back("mkdir " + dir.Path(level));
    }
    // The levels of the temporary directory itself exist already, so they leave no mkdir in the
    // list.
    EXPECT_EQ(files.operations(), expected);
    EXPECT_TRUE(IsDirectory(dir.Path(c.path)));
  }
  size_t made = 99;
  // An empty path never enters the loop over the levels, which gives no error and a count of 0.
  EXPECT_EQ(MakeDirectories(RealFiles(), "", &made), 0);
  EXPECT_EQ(made, 0u);
}

// Looks below a level that it does not show, as a drive or the server of
// a share: a level that cannot be made and yet holds directories.
class HiddenLevelFiles : public FaultyFileSystem {
 public:
  explicit HiddenLevelFiles(std::string hidden)
      : FaultyFileSystem(RealFiles()), hidden_(std::move(hidden)) {}
  bool IsDirectory(const std::string& path) override {
    // Compares plain text, so hidden_ has to be spelled as MakeDirectories cuts its levels,
    // without a trailing separator.
    return path != hidden_ && FaultyFileSystem::IsDirectory(path);
  }

 private:
  std::string hidden_;
};

TEST(MakeDirectoriesTest, ALevelThatCannotBeMadeDoesNotStopTheDeeperOnes) {
  ScopedTempDir dir;
  ASSERT_EQ(MakeDirectory(dir.Path("share")), 0);
  HiddenLevelFiles files(dir.Path("share"));
  // The levels above share are found to exist, so the first change asked for is making share, and
  // that one gets EACCES. Making share/in then succeeds, and since the last level decides, the
  // result is 0 with one level made.
  files.FailAt(1, EACCES);
  size_t made = 0;
  EXPECT_EQ(MakeDirectories(files, dir.Path("share/in/"), &made), 0);
  EXPECT_EQ(made, 1u);
  EXPECT_TRUE(IsDirectory(dir.Path("share/in")));

  // The first failure is the result when the directory is not there at the
  // end; a file in the way counts as a level that is there.
  dir.WriteFile("file", "");
  FaultyFileSystem faulty(RealFiles());
  faulty.FailAt(1, EACCES);
  // Making new fails with EACCES, and new/sub then fails for want of its parent; the earlier error
  // is the one kept.
  EXPECT_EQ(MakeDirectories(faulty, dir.Path("new/sub/"), &made), EACCES);
  EXPECT_EQ(made, 0u);
  EXPECT_FALSE(PathExists(dir.Path("new")));
  // Making file gives EEXIST and passes, but nothing can be made below a plain file, so the error
  // of file/sub is the result.
  EXPECT_NE(MakeDirectories(RealFiles(), dir.Path("file/sub/")), 0);
  EXPECT_EQ(dir.ReadFile("file"), "");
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
  // In seg*.2?0 the star takes MENT and the question mark takes 4, which matches SEGMENT.240. The
  // pattern inbound/? finds nothing because upd.txt is longer than one character.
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
  // Tested apart from the table, since dir.Path would put the directory in front of the empty
  // name.
  EXPECT_FALSE(EntryExists(RealFiles(), ""));
}

TEST(FilesTest, DeleteFileRemovesReadOnlyFile) {
  ScopedTempDir dir;
  dir.WriteFile("POINTS.240", "stored");
  const std::string path = dir.Path("POINTS.240");
  // Leaves no one write permission. Where a read-only file cannot be removed, as on Windows, the
  // deletion depends on MakeWritable being called before it.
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
  // No entry matches in any letter case, so the path is used as given and opening it for reading
  // supplies the error.
  EXPECT_NE(DeleteFile(RealFiles(), dir.Path("POINTS.241")), 0);
  EXPECT_NE(DeleteFile(RealFiles(), dir.Path("nowhere/POINTS.240")), 0);
  EXPECT_EQ(dir.ReadFile("POINTS.240"), "stored");
}

TEST(FilesTest, DeleteFileLeavesDirectoriesAlone) {
  ScopedTempDir dir;
  fs::create_directory(dir.Path("empty"));
  dir.WriteFile("full/inside", "kept");
  EXPECT_NE(DeleteFile(RealFiles(), dir.Path("empty")), 0);
  // The name is resolved to full before its kind is looked at, so a directory in another letter
  // case is refused as well.
  EXPECT_NE(DeleteFile(RealFiles(), dir.Path("FULL")), 0);
  EXPECT_TRUE(fs::is_directory(dir.Path("empty")));
  EXPECT_EQ(dir.ReadFile("full/inside"), "kept");
}

TEST(FilesTest, DeleteFileRemovesALinkButNeverTouchesItsTarget) {
  TESSLINE_POSIX_ONLY(PosixNeed::kFileKinds);
  ScopedTempDir dir;
  dir.WriteFile("outside/secret", "kept");
  const std::string target = dir.Path("outside/secret");
  // A MakeWritable that followed the link would change these permissions, which the last check
  // compares.
  fs::permissions(target, fs::perms::owner_read, fs::perm_options::replace);
  fs::create_symlink(target, dir.Path("BOSS.PNT"));
  // A link to nothing cannot be opened, so its deletion succeeds only because links are removed
  // before any open is tried.
  fs::create_symlink(dir.Path("nowhere"), dir.Path("DANGLING.PNT"));
  EXPECT_EQ(DeleteFile(RealFiles(), dir.Path("BOSS.PNT")), 0);
  EXPECT_EQ(DeleteFile(RealFiles(), dir.Path("dangling.pnt")), 0);
  // symlink_status looks at the link itself. Asking fs::exists for the path would follow it and
  // report the dangling link as gone even if it were still there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path("BOSS.PNT"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path("DANGLING.PNT"))));
  EXPECT_EQ(dir.ReadFile("outside/secret"), "kept");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read);
}

}  // namespace
}  // namespace tess
