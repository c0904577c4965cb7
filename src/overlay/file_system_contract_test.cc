// What every FileSystem promises its callers, tried on each of them: the
// machine's own and the overlay of a test run laid over it.

#include <errno.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "overlay/overlay_file_system.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_platform.h"  // IWYU pragma: keep (used in templates)

namespace tess {
namespace {

using Names = std::vector<std::string>;

// The overlay gets this as its clock, so no result depends on when the test runs.
constexpr LocalTime kNow{1998, 6, 5, 14, 3, 7, 0};

// Both kinds offer files() under the same name, which is all the fixture needs to run one test
// body on either.
struct OnDisk {
  FileSystem& files() { return FileSystem::Default(); }
};

// Holds its own overlay, so each test starts with one that has no changes from another test.
struct InOverlay {
  OverlayFileSystem overlay{FileSystem::Default(), [] { return kNow; }};
  FileSystem& files() { return overlay; }
};

// Puts the kind into the test names in place of a bare number, so a failure shows which file
// system broke the contract.
struct KindNames {
  template <typename Kind>
  static std::string GetName(int) {
    return std::is_same_v<Kind, OnDisk> ? "OnDisk" : "InOverlay";
  }
};

// A scratch directory of two files and a directory, and the file system
// under test on it.
template <typename Kind>
class FileSystemContractTest : public ::testing::Test {
 protected:
  // Written through dir_ and not files_, so the overlay meets these entries as ones it did not
  // make. The members exist before this body runs, so the overlay is older than the files.
  FileSystemContractTest() {
    dir_.WriteFile("old.txt", "old bytes");
    dir_.WriteFile("sub/SEG.PNT", "segment");
  }

  std::string P(const std::string& name) const { return dir_.Path(name); }

  // Returns the first error of opening, writing or closing. Close is asked too, since a write may
  // fail only then.
  int Write(const std::string& name, const std::string& bytes,
            FileOpen how = FileOpen::kCreate) {
    std::unique_ptr<File> file;
    if (const int error = files_.Open(P(name), how, &file); error != 0) {
      return error;
    }
    if (const int error = file->Write(bytes.data(), bytes.size()); error != 0) {
      return error;
    }
    return file->Close();
  }
  // Any failure to open gives "<missing>", not just an absent file. At most 1000 bytes are read,
  // so longer content would come back cut.
  std::string Read(const std::string& path) {
    std::unique_ptr<File> file;
    if (files_.Open(path, FileOpen::kReadOnly, &file) != 0) return "<missing>";
    std::string bytes(1000, '\0');
    size_t done = 0;
    EXPECT_EQ(file->Read(bytes.data(), bytes.size(), &done), 0);
    bytes.resize(done);
    return bytes;
  }
  std::string ReadName(const std::string& name) { return Read(P(name)); }
  // Cuts the scratch directory off each path. The expected names have no leading separator, so
  // dir_.path() has to end in one.
  Names List(const std::string& pattern) {
    Names names;
    for (const std::string& path : files_.FindMatching(P(pattern))) {
      names.push_back(path.substr(dir_.path().size()));
    }
    return names;
  }

  // The order of these members matters: files_ is bound to kind_ and must follow it, and dir_
  // comes first so that the directory is destroyed after the file system using it.
  ScopedTempDir dir_;
  Kind kind_;
  FileSystem& files_ = kind_.files();
};

using Kinds = ::testing::Types<OnDisk, InOverlay>;
TYPED_TEST_SUITE(FileSystemContractTest, Kinds, KindNames);

TYPED_TEST(FileSystemContractTest, WritesAreReadBackAndReplaced) {
  // The fixture is a template, so its members are found only through this->.
  FileSystem& files = this->files_;
  ASSERT_EQ(this->Write("new.txt", "new"), 0);
  EXPECT_EQ(this->ReadName("new.txt"), "new");
  ASSERT_EQ(this->Write("old.txt", "replaced"), 0);
  EXPECT_EQ(this->ReadName("old.txt"), "replaced");
  ASSERT_EQ(this->Write("old.txt", "+", FileOpen::kAppend), 0);
  // Appending to a name that does not exist creates the file; the second call must then add to it
  // and not start over.
  ASSERT_EQ(this->Write("log.txt", "one", FileOpen::kAppend), 0);
  ASSERT_EQ(this->Write("log.txt", "two", FileOpen::kAppend), 0);
  EXPECT_EQ(this->ReadName("old.txt"), "replaced+");
  EXPECT_EQ(this->ReadName("log.txt"), "onetwo");

  // Read-write keeps what is not overwritten.
  std::unique_ptr<File> file;
  ASSERT_EQ(files.Open(this->P("sub/SEG.PNT"), FileOpen::kReadWrite, &file), 0);
  // Offset 1 is the first "e" of "segment". One byte is replaced in place, so the size stays 7; an
  // open that truncated would lose the rest.
  ASSERT_EQ(file->Seek(1), 0);
  ASSERT_EQ(file->Write("E", 1), 0);
  EXPECT_EQ(file->Size(), 7);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(this->ReadName("sub/SEG.PNT"), "sEgment");

  EXPECT_EQ(files.Open(this->P("missing"), FileOpen::kReadOnly, &file), ENOENT);
  // Read-write opens existing files only, and creating a file does not create the directory above
  // it.
  EXPECT_EQ(files.Open(this->P("missing"), FileOpen::kReadWrite, &file),
            ENOENT);
  EXPECT_EQ(files.Open(this->P("none/x"), FileOpen::kCreate, &file), ENOENT);
  // Only the failure is fixed here, not its code.
  EXPECT_NE(files.Open(this->P("sub"), FileOpen::kCreate, &file), 0);
}

TYPED_TEST(FileSystemContractTest, ExclusiveCreationOnlyOnce) {
  FileSystem& files = this->files_;
  EXPECT_EQ(files.CreateExclusive(this->P("busy")), 0);
  EXPECT_EQ(this->ReadName("busy"), "");
  EXPECT_EQ(files.CreateExclusive(this->P("busy")), EEXIST);
  // A name is taken whether a file or a directory holds it, and also when the entry was there
  // before the file system was first used.
  EXPECT_EQ(files.CreateExclusive(this->P("old.txt")), EEXIST);
  EXPECT_EQ(files.CreateExclusive(this->P("sub")), EEXIST);
  EXPECT_EQ(files.CreateExclusive(this->P("no/busy")), ENOENT);
  EXPECT_EQ(files.RemoveFile(this->P("busy")), 0);
  EXPECT_EQ(files.RemoveFile(this->P("busy")), ENOENT);
  // Removal must free the name completely, so that exclusive creation succeeds again.
  EXPECT_EQ(files.CreateExclusive(this->P("busy")), 0);
  EXPECT_NE(files.RemoveFile(this->P("sub")), 0);
  EXPECT_TRUE(files.IsDirectory(this->P("sub")));
}

TYPED_TEST(FileSystemContractTest, RenamesWithAndWithoutReplacing) {
  FileSystem& files = this->files_;
  ASSERT_EQ(this->Write("from", "mine"), 0);
  ASSERT_EQ(files.MakeDirectory(this->P("directory")), 0);
  // Never over an existing entry of either kind.
  for (const char* target : {"old.txt", "directory"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(files.RenameNoReplace(this->P("from"), this->P(target)), EEXIST);
    EXPECT_EQ(this->ReadName("from"), "mine");
  }
  EXPECT_EQ(this->ReadName("old.txt"), "old bytes");
  EXPECT_TRUE(files.IsDirectory(this->P("directory")));
  // A missing source must leave nothing behind at the target.
  EXPECT_EQ(files.RenameNoReplace(this->P("none"), this->P("to")), ENOENT);
  EXPECT_FALSE(files.PathExists(this->P("to")));
  // "from" has to survive this failure, as the next rename still moves it.
  EXPECT_EQ(files.RenameNoReplace(this->P("from"), this->P("none/x")), ENOENT);

  ASSERT_EQ(files.RenameNoReplace(this->P("from"), this->P("to")), 0);
  EXPECT_FALSE(files.PathExists(this->P("from")));
  EXPECT_EQ(this->ReadName("to"), "mine");

  // Unlike RenameNoReplace, this takes the place of an existing file, and the old name is gone
  // afterwards.
  ASSERT_EQ(files.RenameFile(this->P("to"), this->P("old.txt")), 0);
  EXPECT_EQ(this->ReadName("old.txt"), "mine");
  EXPECT_FALSE(files.PathExists(this->P("to")));
  EXPECT_EQ(files.RenameFile(this->P("to"), this->P("old.txt")), ENOENT);
}

TYPED_TEST(FileSystemContractTest, LooksAndListingsTolerateLetterCase) {
  FileSystem& files = this->files_;
  // One directory and two files are added and one file is removed first, so the listings must
  // combine what was there with what has changed.
  ASSERT_EQ(files.MakeDirectory(this->P("Made")), 0);
  ASSERT_EQ(this->Write("Made/New.Pnt", "x"), 0);
  ASSERT_EQ(this->Write("sub/b.pnt", "b"), 0);
  ASSERT_EQ(files.RemoveFile(this->P("old.txt")), 0);

  EXPECT_EQ(this->List("*"), (Names{"Made", "sub"}));
  // The lower-case pattern also matches "SEG.PNT". Byte order puts "S" before "b".
  EXPECT_EQ(this->List("sub/*.pnt"),
            (Names{"sub/SEG.PNT", "sub/b.pnt"}));  // in byte order
  EXPECT_EQ(this->List("Made/*"), Names{"Made/New.Pnt"});
  // "?" stands for exactly one character, so "SEG.PNT" does not match.
  EXPECT_EQ(this->List("sub/?.PNT"), Names{"sub/b.pnt"});
  EXPECT_EQ(this->List("missing/*"), Names{});
  // Only directories are left at the top, so nothing is listed. The next call shows that names
  // come back without their directory, unlike those of FindMatching.
  EXPECT_EQ(files.FindMatchingNonDirectories(this->P("*")), Names{});
  EXPECT_EQ(files.FindMatchingNonDirectories(this->P("Made/*")),
            Names{"New.Pnt"});

  struct Case {
    std::string asked;
    std::string found;  // "" for none
  };
  // "sub/seg.pn" checks that a mere beginning of a name is no match, and "old.txt" that a removed
  // file is not found again.
  const Case cases[] = {
      {"Made/New.Pnt", "Made/New.Pnt"},
      {"Made/NEW.PNT", "Made/New.Pnt"},
      {"made", "Made"},
      {"sub/seg.pnt", "sub/SEG.PNT"},
      {"old.txt", ""},
      {"sub/seg.pn", ""},
      {"none/seg.pnt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    // Where names ignore letter case, the name asked for is the entry.
    const std::string& found = NamesIgnoreCase() ? c.asked : c.found;
    EXPECT_EQ(files.ResolveCase(this->P(c.asked)),
              c.found.empty() ? "" : this->P(found));
  }
}

TYPED_TEST(FileSystemContractTest, KindsOfEntriesAndDirectoriesMade) {
  FileSystem& files = this->files_;
  EXPECT_EQ(files.MakeDirectory(this->P("made")), 0);
  EXPECT_EQ(files.MakeDirectory(this->P("made")), EEXIST);
  // A file holding the name blocks a new directory just as a directory does.
  EXPECT_EQ(files.MakeDirectory(this->P("old.txt")), EEXIST);
  EXPECT_EQ(files.MakeDirectory(this->P("no/such")), ENOENT);
  struct Case {
    std::string name;
    EntryKind kind;
  };
  const Case cases[] = {
      {"old.txt", EntryKind::kFile},    {"sub/SEG.PNT", EntryKind::kFile},
      {"sub", EntryKind::kDirectory},   {"made", EntryKind::kDirectory},
      {"missing", EntryKind::kMissing}, {"no/such", EntryKind::kMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files.EntryKindOf(this->P(c.name)), c.kind);
    EXPECT_EQ(files.PathExists(this->P(c.name)), c.kind != EntryKind::kMissing);
    const bool directory = c.kind == EntryKind::kDirectory;
    EXPECT_EQ(files.IsDirectory(this->P(c.name)), directory);
    // A trailing separator must not hide a directory, nor turn a file or a missing name into one.
    EXPECT_EQ(files.IsDirectory(this->P(c.name) + DirectorySeparator()),
              directory);
  }
}

TYPED_TEST(FileSystemContractTest, UniqueFilesAreNewAndOpen) {
  FileSystem& files = this->files_;
  const std::string withSeparator = this->P("sub") + DirectorySeparator();
  Names names;
  // Both spellings must give names with a single separator, hence the same expected beginning for
  // each.
  for (const std::string& directory : {this->P("sub"), withSeparator}) {
    for (int i = 0; i < 20; ++i) {
      std::string name;
      std::unique_ptr<File> file;
      ASSERT_EQ(files.CreateUniqueFile(directory, "t-", &name, &file), 0);
      ASSERT_EQ(name.rfind(withSeparator + "t-", 0), 0u) << name;
      // The "t-" is followed by exactly six characters, so 2 + 6 are added to the directory.
      ASSERT_EQ(name.size(), withSeparator.size() + 2 + 6) << name;
      ASSERT_EQ(file->Write("u", 1), 0);
      ASSERT_EQ(file->Close(), 0);
      EXPECT_EQ(this->Read(name), "u");
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  // Sorting brings equal names together; unique returns the end only if none of the 2 * 20 = 40
  // names repeats.
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
  EXPECT_EQ(this->List("sub/t-*").size(), names.size());

  std::string name;
  // Without a place for the open file the call still creates it, empty, and reports its name.
  EXPECT_EQ(files.CreateUniqueFile(withSeparator, "t-", &name, nullptr), 0);
  EXPECT_EQ(this->Read(name), "");
  EXPECT_EQ(files.CreateUniqueFile(this->P("none"), "t-", &name, nullptr),
            ENOENT);
}

// Makes the scratch directory the current one while it lives.
class InDirectory {
 public:
  // The old directory is saved in the initializer, before the body moves away from it.
  explicit InDirectory(const std::string& directory)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  // The current directory belongs to the whole process, so it is put back for later tests, and
  // before the fixture removes the scratch directory.
  ~InDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

TYPED_TEST(FileSystemContractTest, UniqueFilesInTheCurrentDirectory) {
  const InDirectory here(this->dir_.path());
  // Made after the move: the overlay takes the current directory as it
  // finds it.
  TypeParam kind;
  FileSystem& files = kind.files();
  // A bare drive names the current directory of that drive, as "" names
  // the current directory.
  Names directories = {""};
  const std::string& path = this->dir_.path();
  // The length is checked before path[1] is read. From a path such as C:\x the first two
  // characters, "C:", are kept.
  if (!MachineIsPosix() && path.size() > 2 && path[1] == ':') {
    directories.push_back(path.substr(0, 2));
  }
  for (const std::string& directory : directories) {
    SCOPED_TRACE(directory);
    std::string name;
    ASSERT_EQ(files.CreateUniqueFile(directory, "t-", &name, nullptr), 0);
    // No separator may be put in: "C:" plus a separator would name the root of the drive, and ""
    // plus one the root directory.
    EXPECT_EQ(name.rfind(directory + "t-", 0), 0u) << name;
    EXPECT_EQ(name.size(), directory.size() + 2 + 6) << name;
    // Looks the returned name up again as it stands, so a relative name must lead back to the file
    // just made.
    EXPECT_EQ(files.EntryKindOf(name), EntryKind::kFile);
    EXPECT_EQ(files.RemoveFile(name), 0);
    EXPECT_FALSE(files.PathExists(name));
  }
}

}  // namespace
}  // namespace tess
