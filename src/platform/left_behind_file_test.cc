/*
 * Tries IsLeftByEndedProcess on real entries whose names are built from this process's own id,
 * start mark and host tag. No process has to be started and ended for it: a changed start mark is
 * enough to name an owner that runs no more. The other cases then vary the host, the kind of entry
 * or the starting position.
 */
#include "platform/left_behind_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"
#include "platform/temporary_name.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

TEST(LeftBehindFileTest, OnlyFilesOfEndedProcessesOfThisHostCount) {
  const int64_t id = CurrentProcessId();
  const std::string mark = ProcessStartMark(id);
  // Without a start mark, an ended owner could not be told from this process, which has the same
  // id.
  if (mark.empty()) GTEST_SKIP() << "the system tells no start mark";
  // This process's id under another start mark: one that had the id
  // earlier and has ended.
  const std::string ended = ".tesslin-" + HostTag(HostName()) + "-" +
                            std::to_string(id) + "-" + mark + "0-";
  const std::string otherHost = ".tesslin-" + HostTag(HostName() + ".other") +
                                "-" + std::to_string(id) + "-" + mark + "0-";
  const std::string live = TemporaryNamePrefix();
  ScopedTempDir dir;
  for (const std::string& name :
       {ended + "Ab12Cd", live + "Ab12Cd", otherHost + "Ab12Cd",
        std::string("LIST.TXT"), "store.ser" + ended + "held"}) {
    dir.WriteFile(name, "");
  }
  // The name alone would count as left behind, so only the kind of entry can turn the answer to
  // false.
  ASSERT_EQ(MakeDirectory(dir.Path(ended + "dir")), 0);

  struct Case {
    std::string name;
    size_t nameStart;
    bool left;
  };
  // store.ser has 9 characters, so position 9 is the dot that begins the temporary name. Position
  // 8 still includes the r, and 500 lies past the end, which gives false before any name is read.
  const Case cases[] = {
      {ended + "Ab12Cd", 0, true},
      {live + "Ab12Cd", 0, false},
      {otherHost + "Ab12Cd", 0, false},
      {"LIST.TXT", 0, false},
      {ended + "dir", 0, false},
      {ended + "missing", 0, false},
      // A temporary name behind a name of its own.
      {"store.ser" + ended + "held", 9, true},
      {"store.ser" + ended + "held", 0, false},
      {"store.ser" + ended + "held", 8, false},
      {"store.ser" + ended + "held", 500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " from " + std::to_string(c.nameStart));
    EXPECT_EQ(IsLeftByEndedProcess(RealFiles(), dir.Path(c.name), c.nameStart),
              c.left);
  }
}

}  // namespace
}  // namespace tess
