#include "platform/locked_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/scoped_temp_dir.h"
#include "platform/test_files.h"
#include "platform/test_platform.h"

namespace tess {
namespace {

TEST(LockedFileTest, RewriteReplacesTheWholeContent) {
  ScopedTempDir dir;
  dir.WriteFile("BUSY", "a rather long first line\r\n");
  LockedFile file;
  ASSERT_EQ(file.Open(dir.Path("BUSY")), 0);
  std::string text;
  ASSERT_EQ(file.Read(10, &text), 0);
  EXPECT_EQ(text, "a rather l");
  ASSERT_EQ(file.Rewrite("short\r\n"), 0);
  ASSERT_EQ(file.Read(512, &text), 0);
  EXPECT_EQ(text, "short\r\n");
  file.Close();
  EXPECT_EQ(dir.ReadFile("BUSY"), "short\r\n");
}

TEST(LockedFileTest, CreatesOnlyWhatIsNotThere) {
  ScopedTempDir dir;
  LockedFile file;
  ASSERT_EQ(file.CreateExclusive(dir.Path("BUSY")), 0);
  ASSERT_EQ(file.Rewrite("mine\r\n"), 0);
  file.Close();
  LockedFile second;
  EXPECT_EQ(second.CreateExclusive(dir.Path("BUSY")), EEXIST);
  EXPECT_EQ(dir.ReadFile("BUSY"), "mine\r\n");
}

TEST(LockedFileTest, OpensOnlyAnExistingRegularFile) {
  TESSLINE_POSIX_ONLY(PosixNeed::kFileKinds);
  ScopedTempDir dir;
  ASSERT_EQ(MakeDirectory(dir.Path("DIR")), 0);
  NamedPipe pipe;
  ASSERT_EQ(pipe.Make(dir.Path("PIPE")), 0);
  struct Case {
    const char* name;
    int error;
  };
  for (const Case& c :
       {Case{"MISSING", ENOENT}, Case{"DIR", EISDIR}, Case{"PIPE", EINVAL}}) {
    SCOPED_TRACE(c.name);
    LockedFile file;
    EXPECT_EQ(file.Open(dir.Path(c.name)), c.error);
    std::string text = "left";
    EXPECT_EQ(file.Read(10, &text), EBADF);
    EXPECT_EQ(file.Rewrite("x"), EBADF);
  }
}

TEST(LockedFileTest, WaitsForTheHolderOfTheLock) {
  TESSLINE_POSIX_ONLY(PosixNeed::kShell);
  ScopedTempDir dir;
  dir.WriteFile("BUSY", "");
  // A shell holds the lock for a moment and writes while holding it.
  ChildProcess holder;
  ASSERT_EQ(holder.Start("/bin/sh",
                         {"-c",
                          "exec 3<>BUSY; flock 3; touch locked; sleep 0.3; "
                          "echo held >&3"},
                         {}, dir.path(), "/dev/null"),
            0);
  int exitCode = 0;
  while (!PathExists(dir.Path("locked"))) {
    ASSERT_FALSE(holder.WaitFor(5, &exitCode)) << "holder ended early";
  }
  LockedFile file;
  ASSERT_EQ(file.Open(dir.Path("BUSY")), 0);
  std::string text;
  ASSERT_EQ(file.Read(100, &text), 0);
  EXPECT_EQ(text, "held\n");
  file.Close();
  EXPECT_EQ(holder.Wait(), 0);
}

}  // namespace
}  // namespace tess
