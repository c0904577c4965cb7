/*
 * Checks process ids and start marks against real processes: this one, a child that is killed, and
 * ids that cannot belong to a process. A recorded pair must count as running only while both its
 * id and its mark fit.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/child_process.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

TEST(ProcessTest, ThisProcessRunsUnderItsOwnMark) {
  const int64_t self = CurrentProcessId();
  const std::string mark = ProcessStartMark(self);
  // An empty mark would be compared by the id alone, so the checks below need a real one.
  ASSERT_FALSE(mark.empty());
  // Temporary names carry the mark between '-' separators and are read back accepting digits only.
  EXPECT_EQ(mark.find_first_not_of("0123456789"), std::string::npos) << mark;
  EXPECT_EQ(StateOfProcess(self, mark), ProcessState::kRunning);
  EXPECT_EQ(StateOfProcess(self, ""), ProcessState::kRunning);
  // The same id with another mark is an earlier process that had it.
  EXPECT_EQ(StateOfProcess(self, mark + "1"), ProcessState::kGone);
  EXPECT_FALSE(HostName().empty());
}

TEST(ProcessTest, AProcessThatEndedIsGone) {
  TESSLINE_POSIX_ONLY(PosixNeed::kShell);
  ScopedTempDir dir;
  ChildProcess child;
  ASSERT_EQ(child.Start("/bin/sleep", {"5"}, {}, dir.path(), "/dev/null"), 0);
  // Id and mark are taken while the child runs; once it has ended the system no longer gives the
  // mark.
  const int64_t id = child.id();
  const std::string mark = ProcessStartMark(id);
  EXPECT_EQ(StateOfProcess(id, mark), ProcessState::kRunning);
  child.Kill();
  // 9 is SIGKILL. The wait must come before the checks below, because a killed child that nobody
  // has waited for still holds its id.
  EXPECT_EQ(child.Wait(), 128 + 9);
  EXPECT_EQ(StateOfProcess(id, mark), ProcessState::kGone);
  EXPECT_EQ(StateOfProcess(id, ""), ProcessState::kGone);
  EXPECT_EQ(ProcessStartMark(id), "");
}

TEST(ProcessTest, IdsThatNameNoProcessAreGone) {
  // 0 and negative ids would address process groups.
  for (int64_t id : {int64_t{0}, int64_t{-1}, int64_t{1} << 40}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(StateOfProcess(id, ""), ProcessState::kGone);
    EXPECT_EQ(ProcessStartMark(id), "");
  }
}

}  // namespace
}  // namespace tess
