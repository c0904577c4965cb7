/*
 * Runs RemoveLeftovers on real files in a scratch directory and checks what stays on disk, what
 * the listings hold and which log lines appear. The fixture starts and kills a child process, so
 * that its id and start mark give names whose owner is known to have ended. One test covers
 * temporary names, the other work files.
 */
#include "run/leftovers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "context/log.h"
#include "context/log_test_support.h"
#include "context/settings.h"
#include "platform/child_process.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/temporary_name.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

using Strings = std::vector<std::string>;

class LeftoversTest : public ::testing::Test {
 protected:
  // The start mark is read while the child still runs, so the prefix has to be built before Kill.
  // Wait then collects the child, so that it does not linger as a zombie under its id.
  LeftoversTest() {
    // A process of this host that has ended, as a killed run has.
    ChildProcess child;
    EXPECT_EQ(child.Start("/bin/sleep", {"5"}, {}, dir_.path(), "/dev/null"),
              0);
    const std::string id = std::to_string(child.id());
    deadPrefix_ = ".tesslin-" + HostTag(HostName()) + "-" + id + "-" +
                  ProcessStartMark(child.id()) + "-";
    child.Kill();
    child.Wait();
  }

  // Includes directories, unlike the listings RemoveLeftovers returns. The tests compare the
  // result with sorted names, so they rely on FindMatching returning its paths in order.
  Strings Entries(const std::string& directory) const {
    Strings names;
    for (const std::string& path : FindMatching(dir_.Path(directory + "*"))) {
      names.push_back(BaseName(path));
    }
    return names;
  }
  Strings LogTexts() const { return ReadLogEntries(dir_.Path("TESSLIN.LOG")); }

  // Declaration order matters: log_ is built from env_ and dir_, and context_ from settings_, env_
  // and log_.
  ScopedTempDir dir_;
  std::string deadPrefix_;
  FakeEnv env_;
  Settings settings_;
  Log log_{env_, dir_.Path("TESSLIN.LOG"), "V1.27 DOS"};
  Context context_{settings_, env_, log_};
};

TEST_F(LeftoversTest, OnlyTemporariesOfDeadRunsOfThisHostGo) {
  const std::string live = TemporaryNamePrefix() + "Ab12Cd";
  // ".tesslin-" is 9 characters long, so the search from 9 skips its dash and finds the one behind
  // the host tag. Only the host differs from a name that would be removed.
  const std::string otherHost = ".tesslin-" + HostTag("elsewhere") +
                                deadPrefix_.substr(deadPrefix_.find('-', 9)) +
                                "Ab12Cd";
  // What the mailer and other programs keep in a netmail directory, and
  // names of earlier versions that cannot be told from theirs.
  const Strings kForeign = {"1.msg",           "2.MSG", "17",     "tslAb12Cd",
                            ".tesslin-Ab12Cd", live,    otherHost};
  for (const std::string& name : kForeign) dir_.WriteFile("mail/" + name, "x");
  dir_.WriteFile("mail/" + deadPrefix_ + "Xy34Ef", "half a reply");
  dir_.WriteFile("mail/" + deadPrefix_ + "3", "half a reply");
  // A directory under a dead run's name has to survive, and be absent from the listing.
  ASSERT_EQ(MakeDirectory(dir_.Path("mail/" + deadPrefix_ + "dir")), 0);
  dir_.WriteFile("list/" + deadPrefix_ + "Gh56Ij", "half a list");

  // "mail/" is passed twice, yet two listings and one log line per file are expected.
  DirectoryListings listings = RemoveLeftovers(
      context_, {dir_.Path("mail/"), dir_.Path("list/"), dir_.Path("mail/")},
      {});

  Strings kept = kForeign;
  kept.push_back(deadPrefix_ + "dir");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Entries("mail/"), kept);
  EXPECT_EQ(Entries("list/"), Strings{});
  // The listings are the files left, directories not among them.
  ASSERT_EQ(listings.size(), 2u);
  // Sorted here because the listing's order is not part of what is tested.
  Strings listed = listings[dir_.Path("mail/")];
  std::sort(listed.begin(), listed.end());
  Strings keptFiles = kForeign;
  std::sort(keptFiles.begin(), keptFiles.end());
  EXPECT_EQ(listed, keptFiles);
  EXPECT_EQ(listings[dir_.Path("list/")], Strings{});
  const std::string lead = "! Leftover of an interrupted run removed: ";
  // "3" sorts before "Xy34Ef" although it was written later. "mail/" comes before "list/" because
  // directories are worked through in the order given, not in the map's.
  EXPECT_EQ(LogTexts(),
            (Strings{lead + dir_.Path("mail/" + deadPrefix_ + "3"),
                     lead + dir_.Path("mail/" + deadPrefix_ + "Xy34Ef"),
                     lead + dir_.Path("list/" + deadPrefix_ + "Gh56Ij")}));
}

TEST_F(LeftoversTest, WorkFilesGoInAnyLetterCaseAndOthersStay) {
  TESSLINE_POSIX_ONLY(PosixNeed::kCaseSensitive);
  settings_.language = Language::kGerman;
  dir_.WriteFile("list/pntlst3d.$$$", "body");
  dir_.WriteFile("list/OTHER.$$$", "another program's");
  // A directory in a work file's place makes the deletion fail, which brings out the second
  // message.
  ASSERT_EQ(MakeDirectory(dir_.Path("list/PNTLST4D.$$$")), 0);

  RemoveLeftovers(
      context_, {},
      {dir_.Path("list/PNTLST3D.$$$"), dir_.Path("list/PNTLST4D.$$$"),
       dir_.Path("list/MISSING.$$$")});

  EXPECT_EQ(Entries("list/"), (Strings{"OTHER.$$$", "PNTLST4D.$$$"}));
  const Strings log = LogTexts();
  // The missing work file adds no line.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "! Rest eines abgebrochenen Laufs entfernt: " +
                        dir_.Path("list/pntlst3d.$$$"));
  // rfind from position 0 tests for a prefix, so the error text after the colon may vary by
  // system.
  EXPECT_EQ(log[1].rfind("! Rest eines abgebrochenen Laufs nicht entfernt: " +
                             dir_.Path("list/PNTLST4D.$$$") + ": ",
                         0),
            0u)
      << log[1];
}

}  // namespace
}  // namespace tess
