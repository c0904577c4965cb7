// What only POSIX file systems have: symbolic links, named pipes and
// permission bits.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

using Names = std::vector<std::string>;

// Links are judged by what they lead to: 4.msg leads to a directory and is left out with 3.msg,
// while 5.msg leads to a file and stays. 6.msg leads nowhere, so it is no directory and stays too.
TEST(FindMatchingTest, NonDirectoriesLeaveDirectoriesAndLinksToThemOut) {
  ScopedTempDir dir;
  dir.WriteFile("1.msg", "");
  dir.WriteFile("2.MSG", "");
  dir.WriteFile("read.me", "");
  ASSERT_EQ(mkdir(dir.Path("3.msg").c_str(), 0777), 0);
  // A relative link target is looked up from the directory holding the link, so the test need not
  // change its current directory.
  ASSERT_EQ(symlink("3.msg", dir.Path("4.msg").c_str()), 0);
  ASSERT_EQ(symlink("1.msg", dir.Path("5.msg").c_str()), 0);
  ASSERT_EQ(symlink("gone", dir.Path("6.msg").c_str()), 0);
  Names names = FindMatchingNonDirectories(dir.path() + "*.msg");
  // The order of the names is not part of what is tested. They come back without the directory, as
  // the expected list shows.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Names{"1.msg", "2.MSG", "5.msg", "6.msg"}));
  EXPECT_TRUE(FindMatchingNonDirectories(dir.Path("missing/*")).empty());
  EXPECT_TRUE(FindMatchingNonDirectories(dir.path()).empty());
}

TEST(FileSystemTest, EntryKindsAndLinksLeftAlone) {
  ScopedTempDir dir;
  dir.WriteFile("target", "x");
  // The target is made read-only so that a chmod which followed the link would show as a changed
  // mode below.
  ASSERT_EQ(chmod(dir.Path("target").c_str(), 0444), 0);
  ASSERT_EQ(symlink(dir.Path("target").c_str(), dir.Path("link").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.Path("pipe").c_str(), 0600), 0);
  MakeDirectory(dir.Path("sub"));
  EXPECT_EQ(EntryKindOf(dir.Path("target")), EntryKind::kFile);
  EXPECT_EQ(EntryKindOf(dir.Path("link")), EntryKind::kLink);
  EXPECT_EQ(EntryKindOf(dir.Path("pipe")), EntryKind::kOther);
  EXPECT_EQ(EntryKindOf(dir.Path("sub")), EntryKind::kDirectory);
  EXPECT_EQ(EntryKindOf(dir.Path("none")), EntryKind::kMissing);

  // Making the link writable never touches what it points to.
  EXPECT_EQ(MakeWritable(dir.Path("link")), 0);
  struct stat info {};
  ASSERT_EQ(stat(dir.Path("target").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);

  // Different spellings of one directory are the same file, and a link is the same file as its
  // target. A missing path is not even the same as itself, since there is nothing to compare.
  EXPECT_TRUE(SameFile(dir.Path("sub"), dir.Path("sub/../sub/")));
  EXPECT_TRUE(SameFile(dir.Path("link"), dir.Path("target")));
  EXPECT_FALSE(SameFile(dir.Path("sub"), dir.Path("target")));
  EXPECT_FALSE(SameFile(dir.Path("none"), dir.Path("none")));
}
// An entry exists once its name is in the directory, whether or not the link leads anywhere; a
// test that followed the link would call this name free.
TEST(FileSystemTest, DanglingLinkIsAnEntry) {
  ScopedTempDir dir;
  ASSERT_EQ(symlink("nowhere", dir.Path("link").c_str()), 0);
  EXPECT_TRUE(PathExists(dir.Path("link")));
  EXPECT_FALSE(IsDirectory(dir.Path("link")));
}

// Only the owner's write bit is added: 0444 | 0200 = 0644.
TEST(FileSystemTest, MadeWritableForTheOwnerOnly) {
  ScopedTempDir dir;
  dir.WriteFile("to", "x");
  ASSERT_EQ(chmod(dir.Path("to").c_str(), 0444), 0);
  EXPECT_EQ(MakeWritable(dir.Path("to")), 0);
  struct stat info {};
  ASSERT_EQ(stat(dir.Path("to").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(FileSystemTest, UniqueFilesGetTheUsualMode) {
  ScopedTempDir dir;
  // With this mask an ordinary new file gets 0666 & ~027 = 0640, whereas mkstemp alone would leave
  // 0600. The old mask is put back before the first ASSERT, which could leave the test early.
  mode_t mask = umask(027);
  int error = -1;
  const std::string name = CreateUniqueFile(dir.path(), "tmp", &error);
  umask(mask);
  ASSERT_EQ(error, 0);
  struct stat info {};
  ASSERT_EQ(stat(name.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(ReadTextLinesTest, OnlyRegularFilesAreRead) {
  ScopedTempDir dir;
  // A pipe nobody writes to would block an open for reading for ever; a
  // device would give bytes without end.
  ASSERT_EQ(mkfifo(dir.Path("PIPE.PNT").c_str(), 0600), 0);
  // The link itself is harmless to look at; the refusal has to come from the kind of thing it
  // leads to.
  ASSERT_EQ(symlink("/dev/zero", dir.Path("ZERO.PNT").c_str()), 0);
  dir.WriteFile("REAL.PNT", "a\r\nb\r\n");
  ASSERT_EQ(symlink(dir.Path("REAL.PNT").c_str(), dir.Path("LINK.PNT").c_str()),
            0);
  std::vector<std::string> lines;
  for (const char* name : {"PIPE.PNT", "ZERO.PNT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadTextLines(RealFiles(), dir.Path(name), &lines),
              kErrorNotRegularFile);
    std::string first;
    EXPECT_FALSE(ReadFirstTextLine(dir.Path(name), &first));
  }
  // A link to a regular file is read like the file, and both CR and LF are taken off each line.
  EXPECT_TRUE(ReadTextLines(dir.Path("LINK.PNT"), &lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
}

TEST(TextFileWriterTest, ReplacedFileHasTheUsualPermissions) {
  ScopedTempDir dir;
  // The mask covers Open through Commit, whichever of them creates the file, and gives 0666 & ~022
  // = 0644 under the final name.
  mode_t mask = umask(022);
  TextFileWriter writer(RealFiles());
  ASSERT_TRUE(writer.Open(dir.Path("new.txt"), TextFileWriter::Mode::kReplace));
  writer.WriteLine("x");
  ASSERT_TRUE(writer.Commit());
  umask(mask);
  struct stat info {};
  ASSERT_EQ(stat(dir.Path("new.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}
}  // namespace
}  // namespace tess
