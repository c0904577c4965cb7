/*
 * Runs an overlay file system over a real temporary directory and checks that writes, deletions,
 * renames and new directories show through the overlay while the disk stays as it was. The fixture
 * snapshots the tree before a test and compares it afterwards; its helpers turn short names into
 * full paths and pass errno values back, so a test reads as operations and expected results. A
 * test that itself writes to the real directory has to take the snapshot again, or the final
 * comparison reports its own files.
 */
#include "overlay/overlay_file_system.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/path.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_platform.h"
#include "testing/tree_snapshot.h"

namespace tess {
namespace {

// A fixed clock, so that the modification time of a file written through the overlay can be
// compared exactly.
constexpr LocalTime kNow{1998, 6, 5, 14, 3, 7, 0};

// A base tree of two files and a directory, the overlay on top of it, and
// the snapshot of the base that every test compares at its end.
class OverlayFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteFile("old.txt", "old bytes");
    dir_.WriteFile("sub/SEG.PNT", "segment");
    // Taken after the base files are written, so that they belong to the starting state.
    before_ = TreeSnapshot(dir_.path());
  }
  void TearDown() override {
    // TearDown runs even when an ASSERT has ended the test body early, so the disk is compared
    // then too.
    EXPECT_TRUE(TreeDifferences(before_, TreeSnapshot(dir_.path())).empty())
        << "the overlay changed the disk";
  }

  std::string P(const std::string& name) const { return dir_.Path(name); }

  // Gives the first errno value met, or 0 when open, write and close all succeed. The default mode
  // replaces old contents; kAppend puts the bytes behind them.
  int Write(const std::string& name, const std::string& bytes,
            FileOpen how = FileOpen::kCreate) {
    std::unique_ptr<File> file;
    if (const int error = overlay_.Open(P(name), how, &file); error != 0) {
      return error;
    }
    if (const int error = file->Write(bytes.data(), bytes.size()); error != 0) {
      return error;
    }
    return file->Close();
  }
  // An open that fails gives "<missing>", so it shows as a plain text mismatch. One read of up to
  // 1000 bytes is enough for the short contents used here, and `done` cuts the string to what
  // arrived.
  std::string Read(const std::string& name) {
    std::unique_ptr<File> file;
    if (overlay_.Open(P(name), FileOpen::kReadOnly, &file) != 0) {
      return "<missing>";
    }
    std::string bytes(1000, '\0');
    size_t done = 0;
    EXPECT_EQ(file->Read(bytes.data(), bytes.size(), &done), 0);
    bytes.resize(done);
    return bytes;
  }
  // Cuts the temporary directory off each path found. The expected names have no leading
  // separator, so dir_.path() has to end in one.
  std::vector<std::string> List(const std::string& pattern) {
    std::vector<std::string> names;
    for (const std::string& name : overlay_.FindMatching(P(pattern))) {
      names.push_back(name.substr(dir_.path().size()));
    }
    return names;
  }

  ScopedTempDir dir_;
  std::map<std::string, TreeEntry> before_;
  // Declared after dir_, so it is destroyed before the directory it lies over.
  OverlayFileSystem overlay_{FileSystem::Default(), [] { return kNow; }};
};

// The writes cover a new file, a replaced one, an append to a base file and two appends to a file
// that only the overlay has. "segment" plus " more" must read as one text, so an append has to
// take in the bytes below.
TEST_F(OverlayFileSystemTest, ReadsSeeEveryWriteOfTheRun) {
  ASSERT_EQ(Write("new.txt", "new"), 0);
  ASSERT_EQ(Write("old.txt", "replaced"), 0);
  ASSERT_EQ(Write("sub/SEG.PNT", " more", FileOpen::kAppend), 0);
  ASSERT_EQ(Write("log.txt", "one", FileOpen::kAppend), 0);
  ASSERT_EQ(Write("log.txt", "two", FileOpen::kAppend), 0);
  EXPECT_EQ(Read("new.txt"), "new");
  EXPECT_EQ(Read("old.txt"), "replaced");
  EXPECT_EQ(Read("sub/SEG.PNT"), "segment more");
  EXPECT_EQ(Read("log.txt"), "onetwo");

  // Read-write keeps the bytes that are not overwritten.
  std::unique_ptr<File> file;
  ASSERT_EQ(overlay_.Open(P("sub/SEG.PNT"), FileOpen::kReadWrite, &file), 0);
  // Position 1 is the first "e". Overwriting it in place keeps the size at 7 + 5 = 12.
  ASSERT_EQ(file->Seek(1), 0);
  ASSERT_EQ(file->Write("E", 1), 0);
  EXPECT_EQ(file->Size(), 12);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(Read("sub/SEG.PNT"), "sEgment more");

  LocalTime time;
  ASSERT_TRUE(overlay_.ModifiedTime(P("new.txt"), &time));
  EXPECT_EQ(time.year, kNow.year);
  EXPECT_EQ(time.second, kNow.second);
  // Creating a file does not create its parent directory, kReadWrite needs a file that exists, and
  // a directory cannot be opened as a file.
  EXPECT_EQ(overlay_.Open(P("none/x"), FileOpen::kCreate, &file), ENOENT);
  EXPECT_EQ(overlay_.Open(P("missing"), FileOpen::kReadWrite, &file), ENOENT);
  EXPECT_EQ(overlay_.Open(P("sub"), FileOpen::kCreate, &file), EISDIR);
}

TEST_F(OverlayFileSystemTest, ListingsAndLooksSeeCreatesAndDeletes) {
  ASSERT_EQ(overlay_.MakeDirectory(P("made")), 0);
  ASSERT_EQ(Write("made/NEW.PNT", "x"), 0);
  ASSERT_EQ(Write("sub/b.pnt", "b"), 0);
  ASSERT_EQ(overlay_.RemoveFile(P("sub/SEG.PNT")), 0);
  ASSERT_EQ(overlay_.RemoveFile(P("old.txt")), 0);

  EXPECT_EQ(List("*"), (std::vector<std::string>{"made", "sub"}));
  // The pattern is in upper case and the name in lower case: matching ignores case, but the name
  // comes back as it was written.
  EXPECT_EQ(List("sub/*.PNT"), (std::vector<std::string>{"sub/b.pnt"}));
  EXPECT_EQ(List("made/*"), (std::vector<std::string>{"made/NEW.PNT"}));
  EXPECT_EQ(overlay_.FindMatchingNonDirectories(P("*")),
            std::vector<std::string>{});
  // This call gives bare names, where FindMatching gives whole paths.
  EXPECT_EQ(overlay_.FindMatchingNonDirectories(P("made/*")),
            std::vector<std::string>{"NEW.PNT"});

  // `kind` is the answer for the exact spelling, `resolved` the one for a search that ignores
  // case, empty when nothing is found. So made/new.pnt is missing as spelt but resolves to
  // made/NEW.PNT, while the deleted sub/SEG.PNT must not come back under either spelling.
  const struct {
    std::string name;
    EntryKind kind;
    std::string resolved;
  } cases[] = {
      {"made", EntryKind::kDirectory, "made"},
      {"made/NEW.PNT", EntryKind::kFile, "made/NEW.PNT"},
      {"made/new.pnt", EntryKind::kMissing, "made/NEW.PNT"},
      {"sub/B.PNT", EntryKind::kMissing, "sub/b.pnt"},
      {"sub/SEG.PNT", EntryKind::kMissing, ""},
      {"sub/seg.pnt", EntryKind::kMissing, ""},
      {"old.txt", EntryKind::kMissing, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Deleted names have an empty `resolved`, so they are still checked where case is ignored.
    if (NamesIgnoreCase() && c.kind == EntryKind::kMissing &&
        !c.resolved.empty()) {
      continue;  // one name there: the case test is POSIX's
    }
    EXPECT_EQ(overlay_.EntryKindOf(P(c.name)), c.kind);
    EXPECT_EQ(overlay_.ResolveCase(P(c.name)),
              c.resolved.empty() ? "" : P(c.resolved));
  }
  EXPECT_TRUE(overlay_.IsDirectory(P("made/")));
  LocalTime time;
  EXPECT_FALSE(overlay_.ModifiedTime(P("old.txt"), &time));
  std::unique_ptr<File> file;
  EXPECT_EQ(overlay_.Open(P("old.txt"), FileOpen::kReadOnly, &file), ENOENT);
  // The file still lies on the disk, but a deletion in the overlay must make a second one fail as
  // for a missing file.
  EXPECT_EQ(overlay_.RemoveFile(P("old.txt")), ENOENT);
  EXPECT_EQ(overlay_.RemoveFile(P("made")), EISDIR);
  EXPECT_EQ(overlay_.MakeDirectory(P("sub")), EEXIST);
}

// "A.PNT" comes before "a.pnt" in byte order, so it is the first candidate for "A.pnt". Once it is
// deleted, the lookup must go on to the next spelling instead of reporting nothing. The directory
// is the test's own, outside the fixture's snapshot.
TEST_F(OverlayFileSystemTest, ADeletedFirstCaseVariantGivesWayToTheNext) {
  TESSLINE_POSIX_ONLY(PosixNeed::kCaseSensitive);
  ScopedTempDir other;
  other.WriteFile("A.PNT", "1");
  other.WriteFile("a.pnt", "2");
  OverlayFileSystem overlay(FileSystem::Default(), [] { return kNow; });
  ASSERT_EQ(overlay.RemoveFile(other.Path("A.PNT")), 0);
  EXPECT_EQ(overlay.ResolveCase(other.Path("A.pnt")), other.Path("a.pnt"));
}

TEST_F(OverlayFileSystemTest, ExclusiveCreationAndRenames) {
  EXPECT_EQ(overlay_.CreateExclusive(P("old.txt")), EEXIST);
  EXPECT_EQ(overlay_.CreateExclusive(P("sub")), EEXIST);
  // The name is made, refused, removed and made again: a removal has to free it for the next
  // exclusive creation.
  ASSERT_EQ(overlay_.CreateExclusive(P("lock")), 0);
  EXPECT_EQ(overlay_.CreateExclusive(P("lock")), EEXIST);
  ASSERT_EQ(overlay_.RemoveFile(P("lock")), 0);
  EXPECT_EQ(overlay_.CreateExclusive(P("lock")), 0);

  // Without replacing: over a file below and over one of the overlay.
  ASSERT_EQ(Write("tmp", "fresh"), 0);
  EXPECT_EQ(overlay_.RenameNoReplace(P("tmp"), P("old.txt")), EEXIST);
  EXPECT_EQ(overlay_.RenameNoReplace(P("tmp"), P("lock")), EEXIST);
  EXPECT_EQ(overlay_.RenameNoReplace(P("missing"), P("x")), ENOENT);
  EXPECT_EQ(overlay_.RenameNoReplace(P("tmp"), P("none/x")), ENOENT);
  EXPECT_EQ(overlay_.RenameFile(P("tmp"), P("sub")), EISDIR);
  // The five failed renames must have left both the source and the target untouched.
  EXPECT_EQ(Read("tmp"), "fresh");
  EXPECT_EQ(Read("old.txt"), "old bytes");

  // A file below renamed away, then one of the overlay renamed over it.
  ASSERT_EQ(overlay_.RenameNoReplace(P("old.txt"), P("claimed")), 0);
  // On the disk these bytes are still under old.txt; the overlay has to serve them under the new
  // name.
  EXPECT_EQ(Read("claimed"), "old bytes");
  EXPECT_FALSE(overlay_.PathExists(P("old.txt")));
  // RenameFile replaces an existing target, where RenameNoReplace gives EEXIST.
  ASSERT_EQ(overlay_.RenameFile(P("tmp"), P("claimed")), 0);
  EXPECT_EQ(Read("claimed"), "fresh");
  EXPECT_FALSE(overlay_.PathExists(P("tmp")));
  EXPECT_TRUE(overlay_.SameFile(P("claimed"), P("./claimed")));
  EXPECT_FALSE(overlay_.SameFile(P("claimed"), P("lock")));
  EXPECT_TRUE(overlay_.SameFile(P("sub"), P("sub/")));
}

TEST_F(OverlayFileSystemTest, UniqueFilesNeverMeetAnExistingName) {
  std::vector<std::string> names;
  for (int i = 0; i < 50; ++i) {
    std::string name;
    std::unique_ptr<File> file;
    ASSERT_EQ(overlay_.CreateUniqueFile(P("sub"), "t-", &name, &file), 0);
    // A search from the back that starts at position 0 can match only at the front, so this tests
    // for the prefix.
    ASSERT_EQ(BaseName(name).rfind("t-", 0), 0u) << name;
    ASSERT_TRUE(overlay_.SameFile(DirectoryPart(name), P("sub"))) << name;
    ASSERT_EQ(file->Write("u", 1), 0);
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  // std::unique compares neighbours only, hence the sort. It returns the old end just when no name
  // occurs twice.
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
  EXPECT_EQ(overlay_.FindMatchingNonDirectories(P("sub/t-*")).size(), 50u);
  std::string name;
  EXPECT_EQ(overlay_.CreateUniqueFile(P("none"), "t-", &name, nullptr), ENOENT);
}

// Some steps cancel out: a file written and removed leaves nothing, and SEG.PNT renamed away and
// back is the base file again. Only differences that remain at the end may be listed.
TEST_F(OverlayFileSystemTest, ChangesAreTheFinalStateAgainstTheBase) {
  ASSERT_EQ(Write("written-and-gone", "x"), 0);
  ASSERT_EQ(overlay_.RemoveFile(P("written-and-gone")), 0);
  ASSERT_EQ(Write("tmp", "x"), 0);
  ASSERT_EQ(overlay_.RenameFile(P("tmp"), P("old.txt")), 0);
  ASSERT_EQ(overlay_.RenameNoReplace(P("sub/SEG.PNT"), P("sub/claim")), 0);
  ASSERT_EQ(overlay_.RenameNoReplace(P("sub/claim"), P("sub/SEG.PNT")), 0);
  ASSERT_EQ(overlay_.MakeDirectory(P("made")), 0);
  // Opened for writing but never written: no change.
  std::unique_ptr<File> file;
  ASSERT_EQ(overlay_.Open(P("sub/SEG.PNT"), FileOpen::kReadWrite, &file), 0);
  ASSERT_EQ(file->Close(), 0);
  ASSERT_EQ(Write("made/n", "12345"), 0);
  // Files below appended to, without being read: the sizes count what is
  // below; one opened and closed is no change.
  dir_.WriteFile("app.log", "log\n");
  dir_.WriteFile("quiet.log", "q");
  // The two logs went straight to the disk, so without a new snapshot TearDown would report them
  // as changes.
  before_ = TreeSnapshot(dir_.path());
  ASSERT_EQ(Write("app.log", "+", FileOpen::kAppend), 0);
  ASSERT_EQ(overlay_.Open(P("quiet.log"), FileOpen::kAppend, &file), 0);
  ASSERT_EQ(file->Close(), 0);

  std::vector<std::string> seen;
  for (const OverlayChange& change : overlay_.Changes()) {
    std::string text = change.path.substr(dir_.path().size());
    switch (change.kind) {
      case OverlayChange::Kind::kWrite:
        text = "write " + text + " " + std::to_string(change.size) + " " +
               std::to_string(change.replacedSize);
        break;
      case OverlayChange::Kind::kDelete:
        text = "delete " + text;
        break;
      case OverlayChange::Kind::kMakeDirectory:
        text = "mkdir " + text;
        break;
    }
    seen.push_back(text);
  }
  const char separator = DirectorySeparator();
  // The list is in path order. app.log has 4 bytes below plus 1 appended, so 5 replace 4; old.txt
  // holds the 1 byte of tmp in place of the 9 of "old bytes"; made/n replaces nothing, which shows
  // as -1.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "write app.log 5 4",
                      "mkdir made",
                      std::string("write made") + separator + "n 5 -1",
                      "write old.txt 1 9",
                  }));
}

}  // namespace
}  // namespace tess
