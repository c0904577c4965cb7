/*
 * Exercises the file system calls on real files: splitting paths, finding names without regard to
 * case, error numbers, unique names, and reading and writing through RawFile. Tests that touch the
 * disk work in their own ScopedTempDir, so none relies on files another left behind. Those that
 * need names differing only in case to be distinct go through TESSLINE_POSIX_ONLY first. Tables of
 * cases set SCOPED_TRACE, so that a failure names the case it came from. RawFile is checked first
 * by fixed steps with known bytes, then by a long random run against a string.
 */
#include "platform/file_system.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/path.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

using Names = std::vector<std::string>;

// The directory part keeps its slash, so directory plus base name gives the path back: "/a/b/" +
// "c.txt", or "a/b/" + "" for a path that ends in a slash.
TEST(PathPartsTest, BaseNameAndDirectoryPart) {
  struct Case {
    const char* path;
    const char* base;
    const char* directory;
  };
  const Case kCases[] = {
      {"/a/b/c.txt", "c.txt", "/a/b/"},
      {"c.txt", "c.txt", ""},
      {"/c.txt", "c.txt", "/"},
      {"a/b/", "", "a/b/"},
      {"", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(BaseName(c.path), c.base);
    EXPECT_EQ(DirectoryPart(c.path), c.directory);
  }
}

TEST(ResolveCaseTest, ExactNameWinsElseFirstCaseInsensitiveMatch) {
  TESSLINE_POSIX_ONLY(PosixNeed::kCaseSensitive);
  ScopedTempDir dir;
  dir.WriteFile("Points.Txt", "1");
  dir.WriteFile("points.txt", "2");
  dir.WriteFile("POINTS.TXT", "3");
  dir.WriteFile("other.txt", "4");
  dir.WriteFile("Sub/Inner.Dat", "5");
  struct Case {
    std::string asked;
    std::string found;
  };
  // Capitals sort before small letters in byte order, so of the three spellings of points.txt the
  // first is POINTS.TXT, then Points.Txt, then points.txt.
  const Case kCases[] = {
      {"points.txt", "points.txt"},  // exact
      {"Points.Txt", "Points.Txt"},  // exact
      {"pOINTS.txt", "POINTS.TXT"},  // several: first in byte order
      {"OTHER.TXT", "other.txt"},    // only one
      {"sub", "Sub"},                // directories too
      {"Sub/inner.dat", "Sub/Inner.Dat"},
      {"missing.txt", ""},
      {"points.tx", ""},         // no prefix matching
      {"nodir/points.txt", ""},  // missing directory
      {"sub/Inner.Dat", ""},     // only the last component is matched
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.asked);
    // No match gives an empty string, not the bare directory, so the directory is put in front
    // only of a name that was found.
    EXPECT_EQ(ResolveCase(dir.Path(c.asked)),
              c.found.empty() ? "" : dir.Path(c.found));
  }
}

TEST(ResolveCaseTest, BareNameInCurrentDirectory) {
  TESSLINE_POSIX_ONLY(PosixNeed::kCaseSensitive);
  ScopedTempDir dir;
  dir.WriteFile("Bare.Cfg", "");
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // A path without a directory part is looked up in the current directory, and the answer has no
  // "./" in front.
  EXPECT_EQ(ResolveCase("BARE.CFG"), "Bare.Cfg");
  EXPECT_EQ(FindMatching("*.cfg"), Names{"Bare.Cfg"});
  // The current directory belongs to the whole process; it is put back before the temporary
  // directory goes away and other tests run.
  ASSERT_EQ(chdir(previous), 0);
}

TEST(FindMatchingTest, WildcardsIgnoreCaseAndComeSortedByName) {
  ScopedTempDir dir;
  for (const char* name : {"POINTS.123", "points.124", "Points.A01", "pnt.txt",
                           "POINTS", "list.z", "x.y.z", ".hidden"}) {
    dir.WriteFile(name, "");
  }
  dir.WriteFile("Sub/a.txt", "");
  struct Case {
    std::string pattern;
    Names names;
  };
  // The expected order is byte order: "POINTS.123" comes before "Points.A01" because 'O' is less
  // than 'o', and ".hidden" comes first because '.' is less than any letter. "*.*" needs a real
  // dot, so POINTS and Sub are missing there, unlike under DOS rules. A star may run across dots,
  // which is how "*.z" finds x.y.z, and plain "*" lists directories as well.
  const Case kCases[] = {
      {"points.*", {"POINTS.123", "Points.A01", "points.124"}},
      {"POINTS.???", {"POINTS.123", "Points.A01", "points.124"}},
      {"points.1?4", {"points.124"}},
      {"points", {"POINTS"}},
      {"*.*",
       {".hidden", "POINTS.123", "Points.A01", "list.z", "pnt.txt",
        "points.124", "x.y.z"}},
      {"*",
       {".hidden", "POINTS", "POINTS.123", "Points.A01", "Sub", "list.z",
        "pnt.txt", "points.124", "x.y.z"}},
      {"p*t*", {"POINTS", "POINTS.123", "Points.A01", "pnt.txt", "points.124"}},
      {"*.z", {"list.z", "x.y.z"}},
      {"*s.*2*", {"POINTS.123", "points.124"}},
      {"??", {}},
      {"nothing*", {}},
      {"Sub/*.TXT", {"a.txt"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pattern);
    Names expected;
    // The one pattern with a slash looks in Sub, so that directory can be written out here.
    std::string directory = c.pattern.rfind('/') == std::string::npos
                                ? dir.path()
                                : dir.Path("Sub/");
    for (const std::string& name : c.names)
      expected.push_back(directory + name);
    EXPECT_EQ(FindMatching(dir.Path(c.pattern)), expected);
  }
}

TEST(FindMatchingTest, MissingDirectoryGivesNothing) {
  ScopedTempDir dir;
  EXPECT_TRUE(FindMatching(dir.Path("missing/*")).empty());
  // The path ends in a slash, which leaves an empty name pattern, and that matches nothing.
  EXPECT_TRUE(FindMatching(dir.path()).empty());
}

TEST(FileSystemTest, ExistenceAndDirectories) {
  TESSLINE_POSIX_ONLY(PosixNeed::kCaseSensitive);
  ScopedTempDir dir;
  dir.WriteFile("file", "abc");
  EXPECT_TRUE(PathExists(dir.Path("file")));
  EXPECT_FALSE(IsDirectory(dir.Path("file")));
  EXPECT_FALSE(PathExists(dir.Path("FILE")));

  EXPECT_EQ(MakeDirectory(dir.Path("made")), 0);
  EXPECT_TRUE(IsDirectory(dir.Path("made")));
  EXPECT_TRUE(IsDirectory(dir.Path("made/")));
  EXPECT_EQ(MakeDirectory(dir.Path("made")), EEXIST);
  // Only the last component is made; a missing parent is an error.
  EXPECT_EQ(MakeDirectory(dir.Path("no/such")), ENOENT);
}

TEST(FileSystemTest, RenameReplacesAndMakeWritable) {
  ScopedTempDir dir;
  dir.WriteFile("from", "new");
  dir.WriteFile("to", "old");
  EXPECT_EQ(RenameFile(dir.Path("from"), dir.Path("to")), 0);
  EXPECT_EQ(dir.ReadFile("to"), "new");
  EXPECT_FALSE(PathExists(dir.Path("from")));
  // The first rename used up the source, so the same call now fails, and "to" keeps its new
  // contents for the steps below.
  EXPECT_EQ(RenameFile(dir.Path("from"), dir.Path("to")), ENOENT);

  namespace fs = std::filesystem;
  // All write bits are cleared, yet only the owner's is required to come back, which holds on
  // every platform.
  fs::permissions(
      dir.Path("to"),
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
      fs::perm_options::remove);
  EXPECT_EQ(MakeWritable(dir.Path("to")), 0);
  EXPECT_NE(fs::status(dir.Path("to")).permissions() & fs::perms::owner_write,
            fs::perms::none);
  EXPECT_EQ(MakeWritable(dir.Path("missing")), ENOENT);
}

TEST(FileSystemTest, CreateUniqueFile) {
  ScopedTempDir dir;
  int error = -1;
  std::string first = CreateUniqueFile(dir.path(), "tmp", &error);
  // The same directory without its final slash. The DirectoryPart check below shows that the slash
  // is put in when it is missing, so the file does not land beside the directory under a longer
  // name.
  std::string second = CreateUniqueFile(
      dir.path().substr(0, dir.path().size() - 1), "tmp", &error);
  EXPECT_EQ(error, 0);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DirectoryPart(name), dir.path());
    EXPECT_EQ(BaseName(name).rfind("tmp", 0), 0u);
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
  }
  // Many names, none of them one the message area would take as its own.
  for (int i = 0; i < 200; ++i) {
    // The prefix ends in a dot, so a generated tail of just "msg" would be enough to form the
    // ending. The last four characters are lowered first, as ".MSG" would count too.
    std::string name = CreateUniqueFile(dir.path(), "x.", &error);
    ASSERT_FALSE(name.empty());
    std::string end = name.substr(name.size() - 4);
    for (char& c : end) c = static_cast<char>(tolower(c));
    EXPECT_NE(end, ".msg") << name;
  }

  // Failure is told twice, by an empty name and by the error number.
  EXPECT_EQ(CreateUniqueFile(dir.Path("missing"), "tmp", &error), "");
  EXPECT_EQ(error, ENOENT);
}

TEST(RawFileTest, CreateWriteSeekReadSize) {
  ScopedTempDir dir;
  dir.WriteFile("data", "previous contents");
  RawFile file;
  EXPECT_FALSE(file.is_open());
  // Closing a file that was never opened is no error.
  EXPECT_EQ(file.Close(), 0);
  ASSERT_EQ(file.Create(RealFiles(), dir.Path("data")), 0);
  EXPECT_TRUE(file.is_open());
  // Create cuts an existing file: the 17 bytes written above are gone.
  EXPECT_EQ(file.Size(), 0);
  EXPECT_EQ(file.Write("0123456789", 10), 0);
  // Writing two bytes at 4 replaces "45" and moves nothing, so the size stays 10.
  EXPECT_EQ(file.Seek(4), 0);
  EXPECT_EQ(file.Write("ab", 2), 0);
  EXPECT_EQ(file.Size(), 10);
  EXPECT_EQ(file.Seek(8), 0);
  char buffer[16] = {};
  // Starts at a wrong value so that Read has to set it. From 8 only "89" is left: a short count
  // with result 0 means the end was reached, and the next read gives 0 bytes, again without an
  // error.
  size_t done = 99;
  EXPECT_EQ(file.Read(buffer, sizeof buffer, &done), 0);
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(std::string(buffer, done), "89");
  EXPECT_EQ(file.Read(buffer, sizeof buffer, &done), 0);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(dir.ReadFile("data"), "0123ab6789");

  ASSERT_EQ(
      file.Open(RealFiles(), dir.Path("data"), RawFile::Access::kReadOnly), 0);
  EXPECT_EQ(file.Read(buffer, 4, &done), 0);
  EXPECT_EQ(std::string(buffer, done), "0123");
  // The exact error number for writing to a file opened read-only is left open here.
  EXPECT_NE(file.Write("x", 1), 0);
  EXPECT_EQ(file.Size(), 10);

  // The file was still open on "data". A failed Open leaves it closed rather than on the earlier
  // file, so the calls below give EBADF, or -1 from Size.
  EXPECT_EQ(
      file.Open(RealFiles(), dir.Path("missing"), RawFile::Access::kReadWrite),
      ENOENT);
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(file.Seek(0), EBADF);
  EXPECT_EQ(file.Write("x", 1), EBADF);
  EXPECT_EQ(file.Size(), -1);
}

// A seek to where the file stands makes no call: whatever the order of
// seeks, reads (past the end too) and writes, the bytes are those of a
// string kept beside it.
TEST(RawFileTest, SeeksReadsAndWritesAgreeWithAModel) {
  ScopedTempDir dir;
  RawFile file;
  ASSERT_EQ(file.Create(RealFiles(), dir.Path("data")), 0);
  std::string model;
  size_t at = 0;
  // A fixed seed repeats the same steps in every run, so a failing step number can be reproduced.
  std::mt19937 random(31);
  for (int step = 0; step < 2000; ++step) {
    SCOPED_TRACE(step);
    const size_t length = random() % 7;
    switch (random() % 3) {
      case 0:
        // Gives positions from 0 to two past the end, so that seeks beyond the end are covered.
        at = random() % (model.size() + 3);
        ASSERT_EQ(file.Seek(static_cast<int64_t>(at)), 0);
        break;
      case 1: {
        const std::string bytes(length, static_cast<char>('a' + step % 26));
        ASSERT_EQ(file.Write(bytes.data(), bytes.size()), 0);
        if (model.size() < at) model.resize(at, '\0');
        // Overwrites what is there and appends the rest. With 5 bytes in the model, at 3 and
        // length 4, two bytes are replaced and the model grows to 7.
        model.replace(at, std::min(length, model.size() - at), bytes);
        at += length;
        break;
      }
      default: {
        char buffer[8] = {};
        size_t done = 0;
        ASSERT_EQ(file.Read(buffer, length, &done), 0);
        // substr throws for a start beyond the end, where the file simply gives no bytes.
        const std::string expected =
            at < model.size() ? model.substr(at, length) : "";
        ASSERT_EQ(std::string(buffer, done), expected);
        // Moves by the bytes received, not those asked for, because a read that meets the end
        // stops there.
        at += done;
        break;
      }
    }
  }
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(dir.ReadFile("data"), model);
}

TEST(ErrorTextTest, WordsAndTransientErrors) {
  EXPECT_EQ(ErrorText(ENOENT), "No such file or directory");
  // A number the system has no words for must still give some text.
  EXPECT_FALSE(ErrorText(12345).empty());
  EXPECT_TRUE(IsTransientError(EINTR));
  EXPECT_TRUE(IsTransientError(EAGAIN));
  EXPECT_TRUE(IsTransientError(EBUSY));
  EXPECT_FALSE(IsTransientError(ENOENT));
  // DOS and Windows say "access denied" for a file another program holds.
  EXPECT_EQ(IsTransientError(EACCES), !MachineIsPosix());
  EXPECT_FALSE(IsTransientError(0));
}

}  // namespace
}  // namespace tess
