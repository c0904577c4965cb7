/*
 * Exercises the locked file against real files in a temporary directory: content is written
 * through the open lock and then read back by path, and contention is set up both from a child
 * process and from a second object in this process. Expected results are exact error numbers,
 * since callers tell a held lock, a missing file and a refused link apart by them. The tests for
 * file kinds and for the shell holder are marked as POSIX ones.
 */
#include "platform/locked_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/child_process.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"

namespace tess {
namespace {

TEST(LockedFileTest, RewriteReplacesTheWholeContent) {
  ScopedTempDir dir;
  dir.WriteFile("BUSY", "a rather long first line\r\n");
  LockedFile file;
  ASSERT_EQ(file.Open(dir.Path("BUSY"), LockedFile::Access::kReadWrite), 0);
  std::string text;
  // The limit cuts the 26-byte line after its tenth byte.
  ASSERT_EQ(file.Read(10, &text), 0);
  EXPECT_EQ(text, "a rather l");
  ASSERT_EQ(file.Rewrite("short\r\n"), 0);
  // The new text is 7 bytes and the old was 26: had Rewrite not cut the file, this read would also
  // return the 19 old bytes behind it.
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
  // The first object is already closed, so the refusal comes from the name being there and not
  // from a held lock.
  EXPECT_EQ(second.CreateExclusive(dir.Path("BUSY")), EEXIST);
  EXPECT_EQ(dir.ReadFile("BUSY"), "mine\r\n");
}

TEST(LockedFileTest, OpensOnlyAnExistingRegularFile) {
  TESSLINE_POSIX_ONLY(PosixNeed::kFileKinds);
  ScopedTempDir dir;
  ASSERT_EQ(MakeDirectory(dir.Path("DIR")), 0);
  NamedPipe pipe;
  ASSERT_EQ(pipe.Make(dir.Path("PIPE")), 0);
  // A link to a file outside: never opened, so never written through.
  ScopedTempDir outside;
  outside.WriteFile("TARGET", "theirs\n");
  std::filesystem::create_symlink(outside.Path("TARGET"), dir.Path("LINK"));
  struct Case {
    const char* name;
    LockedFile::Access access;
    int error;
  };
  constexpr auto kWrite = LockedFile::Access::kReadWrite;
  constexpr auto kRead = LockedFile::Access::kReadOnly;
  // A directory gives two errors: opening it for writing fails in open itself with EISDIR, while
  // opening it for reading succeeds and is then turned down by the regular-file check with EINVAL.
  for (const Case& c :
       {Case{"MISSING", kRead, ENOENT}, Case{"DIR", kWrite, EISDIR},
        Case{"DIR", kRead, EINVAL}, Case{"PIPE", kWrite, EINVAL},
        Case{"LINK", kWrite, ELOOP}, Case{"LINK", kRead, ELOOP}}) {
    SCOPED_TRACE(std::string(c.name) + (c.access == kRead ? " read" : ""));
    LockedFile file;
    EXPECT_EQ(file.Open(dir.Path(c.name), c.access), c.error);
    std::string text = "left";
    // A failed Open leaves the object without a handle, so both calls stop at EBADF before
    // touching a file.
    EXPECT_EQ(file.Read(10, &text), EBADF);
    EXPECT_EQ(file.Rewrite("x"), EBADF);
  }
  EXPECT_EQ(outside.ReadFile("TARGET"), "theirs\n");
}

TEST(LockedFileTest, NeverWaitsForTheHolderOfTheLock) {
  TESSLINE_POSIX_ONLY(PosixNeed::kShell);
  ScopedTempDir dir;
  dir.WriteFile("BUSY", "held\n");
  // A shell holds the lock until it is killed; nothing it starts keeps the
  // file open.
  ChildProcess holder;
  // exec puts sleep in the shell's own process with descriptor 3 still open, so killing that one
  // process frees the lock; touch gets the descriptor closed.
  ASSERT_EQ(
      holder.Start(
          "/bin/sh",
          {"-c", "exec 3<BUSY; flock 3; touch locked 3<&-; exec sleep 60"}, {},
          dir.path(), "/dev/null"),
      0);
  int exitCode = 0;
  // The marker appears after flock has returned; trying the lock earlier could win it from the
  // shell.
  while (!PathExists(dir.Path("locked"))) {
    ASSERT_FALSE(holder.WaitFor(5, &exitCode)) << "holder ended early";
  }
  for (auto access :
       {LockedFile::Access::kReadWrite, LockedFile::Access::kReadOnly}) {
    LockedFile file;
    EXPECT_EQ(file.Open(dir.Path("BUSY"), access), EWOULDBLOCK);
    EXPECT_FALSE(file.is_open());
  }
  holder.Kill();
  // The lock goes when the dying process's descriptors are closed, so its end is awaited before
  // the next Open.
  holder.Wait();
  LockedFile file;
  EXPECT_EQ(file.Open(dir.Path("BUSY"), LockedFile::Access::kReadOnly), 0);
  EXPECT_FALSE(file.writable());
}

TEST(LockedFileTest, AHolderKeepsItsLockWhenAnotherOpenOfTheFileCloses) {
  ScopedTempDir dir;
  LockedFile holder;
  ASSERT_EQ(holder.CreateExclusive(dir.Path("BUSY")), 0);
  // A judge in the same process: its open and close must not release the
  // holder's lock (as closing any descriptor does with record locks).
  for (int judge = 0; judge < 2; ++judge) {
    SCOPED_TRACE(judge);
    // The second round is the telling one: by then the first judge has closed its handle, and the
    // lock must still be refused.
    LockedFile other;
    EXPECT_EQ(other.Open(dir.Path("BUSY"), LockedFile::Access::kReadOnly),
              EWOULDBLOCK);
  }
  // The lock goes with the file when it is handed on.
  LockedFile kept = std::move(holder);
  EXPECT_FALSE(holder.is_open());
  LockedFile other;
  EXPECT_EQ(other.Open(dir.Path("BUSY"), LockedFile::Access::kReadWrite),
            EWOULDBLOCK);
  kept.Close();
  EXPECT_EQ(other.Open(dir.Path("BUSY"), LockedFile::Access::kReadWrite), 0);
}

}  // namespace
}  // namespace tess
