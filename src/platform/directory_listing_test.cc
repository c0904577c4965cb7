/*
 * Checks DirectoryListing against ResolveCase on real directories, name by name, so that the
 * stored answers and those from the disk have to agree. The fixture holds spellings that differ
 * only in case, a directory and a name with a wildcard character in it. Further tests cover
 * changes the caller reports, listings without directories, and the empty directory name.
 */
#include "platform/directory_listing.h"

#include <string>

#include "gtest/gtest.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

// Names differing in letter case, a directory, and names that only a
// wildcard would match.
class DirectoryListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three spellings of points.txt have to be three separate files.
    TESSLINE_POSIX_ONLY(PosixNeed::kCaseSensitive);
    dir_.WriteFile("Points.Txt", "1");
    dir_.WriteFile("points.txt", "2");
    dir_.WriteFile("POINTS.TXT", "3");
    dir_.WriteFile("other.txt", "4");
    dir_.WriteFile("Sub/Inner.Dat", "5");
    dir_.WriteFile("a*b", "6");
  }

  // Asks the disk anew each time, so it follows files made or removed during a test.
  std::string Resolved(const std::string& name) const {
    return ResolveCase(dir_.Path(name));
  }

  ScopedTempDir dir_;
};

// Wildcards count as plain characters here: "A*B" finds the file a*b by ignoring case, while "a?b"
// and "*.txt" find nothing.
constexpr const char* kAsked[] = {
    "points.txt", "Points.Txt", "POINTS.TXT",  "pOINTS.txt", "OTHER.TXT",
    "other.txt",  "sub",        "Sub",         "SUB",        "inner.dat",
    "missing",    "points.tx",  "points.txt.", "*.txt",      "?oints.txt",
    "*",          "A*B",        "a?b",
};

TEST_F(DirectoryListingTest, AnswersAsResolveCase) {
  DirectoryListing listing(RealFiles(), dir_.Path(""));
  for (const char* name : kAsked) {
    SCOPED_TRACE(name);
    EXPECT_EQ(listing.Find(name), Resolved(name));
  }
  // Spot checks that the table above compares what it should.
  EXPECT_EQ(listing.Find("pOINTS.txt"), dir_.Path("POINTS.TXT"));
  EXPECT_EQ(listing.Find("*.txt"), "");
}

TEST_F(DirectoryListingTest, KeepsUpWithWhatTheCallerAddsAndRemoves) {
  DirectoryListing listing(RealFiles(), dir_.Path(""));
  ASSERT_EQ(listing.Find("new.txt"), "");  // read now
  dir_.WriteFile("NEW.txt", "");
  listing.Added("NEW.txt");
  ASSERT_EQ(RemoveFile(dir_.Path("POINTS.TXT")), 0);
  listing.Removed("POINTS.TXT");
  ASSERT_EQ(RemoveFile(dir_.Path("points.txt")), 0);
  listing.Removed("points.txt");
  // Points.Txt is the only spelling left, so all three forms of that name must now lead to it.
  for (const char* name :
       {"new.txt", "NEW.txt", "points.txt", "POINTS.TXT", "pOINTS.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(listing.Find(name), Resolved(name));
  }
}

TEST_F(DirectoryListingTest, NonDirectoriesLeaveDirectoriesOut) {
  DirectoryListing listing(RealFiles(), dir_.Path(""),
                           DirectoryListing::Entries::kNonDirectories);
  EXPECT_EQ(listing.Find("Sub"), "");
  EXPECT_EQ(listing.Find("sub"), "");
  EXPECT_EQ(listing.Find("points.txt"), Resolved("points.txt"));
  EXPECT_EQ(listing.Find("Other.Txt"), Resolved("other.txt"));
}

TEST(DirectoryListingBareTest, EmptyDirectoryIsTheCurrentOne) {
  TESSLINE_POSIX_ONLY(PosixNeed::kCaseSensitive);
  ScopedTempDir dir;
  dir.WriteFile("Bare.Cfg", "");
  char previous[4096];
  // The working directory belongs to the whole process, so the old one is kept and put back for
  // the tests that follow.
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  DirectoryListing listing(RealFiles(), "");
  EXPECT_EQ(listing.Find("BARE.CFG"), "Bare.Cfg");
  ASSERT_EQ(chdir(previous), 0);
}

}  // namespace
}  // namespace tess
