#include "nodelist/newest_nodelist.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/scoped_temp_dir.h"
#include "platform/test_files.h"

namespace tess {
namespace {

TEST(NewestNodelistTest, IsReadOnceAndThenShared) {
  ScopedTempDir dir;
  dir.WriteFile("NODELIST.003",
                "Zone,2,Z,X,Y,0\r\nHost,240,N,X,Y,0\r\n,1,A,X,Y,0\r\n");
  dir.WriteFile("NODELIST.362", "Zone,2,Z,X,Y,0\r\n");
  NewestNodelist nodelist(RealFiles(), dir.Path("NODELIST"));
  EXPECT_EQ(nodelist.path(), "");
  const NodelistIndex* index = nodelist.Index();
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(nodelist.error(), 0);
  EXPECT_EQ(nodelist.path(), dir.Path("NODELIST.003"));
  // Gone from the disk, it is still the run's nodelist.
  ASSERT_EQ(RemoveFile(dir.Path("NODELIST.003")), 0);
  EXPECT_EQ(nodelist.Index(), index);
  ASSERT_NE(index->FindEntry({2, 240, 1, 0}), nullptr);
  EXPECT_EQ(*index->FindEntry({2, 240, 1, 0}), ",1,A,X,Y,0");
}

TEST(NewestNodelistTest, NoneGivesENOENTEveryTime) {
  ScopedTempDir dir;
  NewestNodelist nodelist(RealFiles(), dir.Path("NODELIST"));
  EXPECT_EQ(nodelist.Index(), nullptr);
  EXPECT_EQ(nodelist.error(), ENOENT);
  dir.WriteFile("NODELIST.001", "Zone,2,Z,X,Y,0\r\n");
  EXPECT_EQ(nodelist.Index(), nullptr);
}

}  // namespace
}  // namespace tess
