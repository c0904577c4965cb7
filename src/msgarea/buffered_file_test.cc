/*
 * Checks that a file seen through one in-memory window ends up with the right bytes, and that
 * failures come back as errno values. Most cases write through the object, close it so that the
 * window reaches the disk, then read the file back by name, past the object. Window sizes of 4, 16
 * and 4000 bytes decide when the window has to move. The write-back failures come from the device
 * /dev/full, and those cases are skipped where it does not exist.
 */
#include "msgarea/buffered_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

// The letter depends on the offset alone, so bytes that land in the wrong place show up: offset
// 4000 gives 'w' (4000 % 26 is 22), not the 'a' of offset 0.
std::string Pattern(size_t length) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) {
    bytes[i] = static_cast<char>('a' + i % 26);
  }
  return bytes;
}

int WriteByteAt(BufferedFile& file, int64_t offset, char byte) {
  const int error = file.Seek(offset);
  return error != 0 ? error : file.WriteBlock(&byte, 1);
}

// The whole file as the object reads it from offset 0.
std::string ReadAll(BufferedFile& file) {
  // 65536 bytes is the most this can return; a longer file would come back cut.
  std::string bytes(1 << 16, '\0');
  size_t got = 0;
  // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
  // function returning a string.
  EXPECT_EQ(file.Seek(0), 0);
  EXPECT_EQ(file.ReadBlock(bytes.data(), bytes.size(), &got), 0);
  bytes.resize(got);
  return bytes;
}

TEST(BufferedFileTest, OpenOfAMissingFileCreatesItEmpty) {
  ScopedTempDir dir;
  BufferedFile file(RealFiles(), kMessageBufferSize);
  ASSERT_EQ(file.Open(dir.Path("new"), OpenMode::kSharedReadWrite), 0);
  EXPECT_TRUE(PathExists(dir.Path("new")));
  EXPECT_EQ(ReadAll(file), "");
  // The position starts at 0.
  ASSERT_EQ(file.Open(dir.Path("new"), OpenMode::kSharedReadWrite), 0);
  ASSERT_EQ(file.WriteBlock("x", 1), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(dir.ReadFile("new"), "x");
  EXPECT_EQ(file.Seek(0), EBADF) << "closed";
}

TEST(BufferedFileTest, OpenOfAnExistingFileKeepsItsBytes) {
  ScopedTempDir dir;
  dir.WriteFile("old", "0123456789");
  {
    BufferedFile file(RealFiles(), kMessageBufferSize);
    ASSERT_EQ(file.Open(dir.Path("old"), OpenMode::kSharedReadWrite), 0);
    EXPECT_EQ(ReadAll(file), "0123456789");
    // ReadAll left bytes 0 to 9 in the window, so this changes one byte in memory and the
    // write-back puts all ten in place.
    ASSERT_EQ(WriteByteAt(file, 4, 'X'), 0);
  }  // destroying an open file closes it and writes the window back
  EXPECT_EQ(dir.ReadFile("old"), "0123X56789");
}

TEST(BufferedFileTest, ByteByByteWritesStayInTheWindowUntilItIsFull) {
  ScopedTempDir dir;
  const std::string name = dir.Path("msg");
  const std::string bytes = Pattern(4100);
  BufferedFile file(RealFiles(), kMessageBufferSize);
  ASSERT_EQ(file.Open(name, OpenMode::kSharedReadWrite), 0);
  for (int64_t i = 0; i < 3999; ++i) {
    ASSERT_EQ(WriteByteAt(file, i, bytes[i]), 0);
  }
  // The size is asked of the system by name, so it shows what was written and not what the object
  // holds in memory.
  EXPECT_EQ(std::filesystem::file_size(name), 0u)
      << "nothing reaches the file before 4000";
  // WriteBlock ends by seeking to the byte after the last one written. Here that is 4000, just
  // outside the window 0 to 3999, so the write-back happens within this call and not at the next
  // write.
  ASSERT_EQ(WriteByteAt(file, 3999, bytes[3999]), 0);
  EXPECT_EQ(std::filesystem::file_size(name), 4000u)
      << "the full window is written at once";
  for (int64_t i = 4000; i < 4100; ++i) {
    ASSERT_EQ(WriteByteAt(file, i, bytes[i]), 0);
  }
  EXPECT_EQ(std::filesystem::file_size(name), 4000u)
      << "the next window starts at 4000";
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(dir.ReadFile("msg"), bytes);
}

TEST(BufferedFileTest, PatchBehindAMovedWindowReachesTheFileOnClose) {
  ScopedTempDir dir;
  std::string expected = Pattern(5000);
  BufferedFile file(RealFiles(), kMessageBufferSize);
  ASSERT_EQ(file.Open(dir.Path("msg"), OpenMode::kSharedReadWrite), 0);
  for (int64_t i = 0; i < 5000; ++i) {
    ASSERT_EQ(WriteByteAt(file, i, expected[i]), 0);
  }
  // A header field far behind the window: read it, change it, go on
  // appending.
  char attribute = 0;
  size_t got = 0;
  // The window holds 4000 to 4999, not yet written. This seek has to write it back before moving
  // to 186, or the last 1000 bytes would be lost.
  ASSERT_EQ(file.Seek(186), 0);
  ASSERT_EQ(file.ReadBlock(&attribute, 1, &got), 0);
  ASSERT_EQ(got, 1u);
  EXPECT_EQ(attribute, expected[186]);
  // The read moved the position to 187. The window now covers 186 to 4185, so going back one byte
  // costs no file access.
  ASSERT_EQ(file.Seek(186), 0);
  ASSERT_EQ(file.WriteBlock("PQ", 2), 0);
  expected.replace(186, 2, "PQ");
  // Offset 5000 is outside that window, so the move writes the patch back, and the window starting
  // at 5000 then holds just the '!' for Close.
  ASSERT_EQ(WriteByteAt(file, 5000, '!'), 0);
  expected += '!';
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(dir.ReadFile("msg"), expected);
}

TEST(BufferedFileTest, ReadAcrossTheEndGivesTheBytesThereAre) {
  ScopedTempDir dir;
  dir.WriteFile("f", "0123456789");
  BufferedFile file(RealFiles(), 4);
  ASSERT_EQ(file.Open(dir.Path("f"), OpenMode::kSharedRead), 0);
  char buffer[16] = {};
  size_t got = 0;
  // With a window of 4 the read takes two loads: 3 to 6 gives "3456", and 7 to 9 gives "789".
  // Reaching fileEnd 10 then ends the loop at 7 bytes, short of the 16 asked for.
  ASSERT_EQ(file.Seek(3), 0);
  EXPECT_EQ(file.ReadBlock(buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(std::string(buffer, got), "3456789");
  EXPECT_EQ(file.ReadBlock(buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(got, 0u);
}

TEST(BufferedFileTest, BlocksLargerThanTheWindowOverwriteInPlace) {
  ScopedTempDir dir;
  std::string expected = Pattern(20000);
  dir.WriteFile("f", expected);
  const std::string block(9000, '#');
  BufferedFile file(RealFiles(), kMessageBufferSize);
  ASSERT_EQ(file.Open(dir.Path("f"), OpenMode::kSharedReadWrite), 0);
  ASSERT_EQ(file.Seek(1234), 0);
  // The windows start at 1234, 5234 and 9234. The first two are overwritten whole and are not read
  // first; the last takes only 1000 bytes, so it is loaded to keep the file's bytes behind the
  // block.
  ASSERT_EQ(file.WriteBlock(block.data(), block.size()), 0);
  expected.replace(1234, block.size(), block);
  // Past the end in one go as well.
  ASSERT_EQ(file.Seek(19000), 0);
  // The block crosses the old end at 20000 and leaves the file 28000 bytes long.
  ASSERT_EQ(file.WriteBlock(block.data(), block.size()), 0);
  expected.replace(19000, std::string::npos, block);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(dir.ReadFile("f"), expected);
}

TEST(BufferedFileTest, WritingPastTheEndOfAnExistingFileKeepsItsBytes) {
  struct Case {
    const char* what;
    std::vector<int64_t> seeks;  // the last one is where "XY" goes
    std::string expected;
  };
  // The strings with zero bytes need an explicit length, as a plain literal would stop at the
  // first '\0'. In the last case the window sits at 4 with nothing loaded; growing it up to 11
  // would put zeros over bytes 4 to 9, so it has to move.
  const Case cases[] = {
      {"append at the end", {10}, "0123456789XY"},
      {"behind the end", {12}, std::string("0123456789\0\0XY", 14)},
      {"from a window in the middle",
       {4, 11},
       std::string("0123456789\0XY", 13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    dir.WriteFile("f", "0123456789");
    BufferedFile file(RealFiles(), kMessageBufferSize);
    ASSERT_EQ(file.Open(dir.Path("f"), OpenMode::kSharedReadWrite), 0);
    for (int64_t offset : c.seeks) ASSERT_EQ(file.Seek(offset), 0);
    ASSERT_EQ(file.WriteBlock("XY", 2), 0);
    ASSERT_EQ(file.Close(), 0);
    EXPECT_EQ(dir.ReadFile("f"), c.expected);
  }
}

// Random seeks, reads and writes through a small window against a plain
// string holding what the file must contain.
TEST(BufferedFileTest, AgreesWithAPlainModelUnderRandomAccess) {
  ScopedTempDir dir;
  // The fixed seed gives the same sequence on every run, so a step named in a failure can be
  // reached again.
  std::mt19937 random(20240611);
  std::string model = Pattern(300);
  dir.WriteFile("f", model);
  BufferedFile file(RealFiles(), 16);
  ASSERT_EQ(file.Open(dir.Path("f"), OpenMode::kSharedReadWrite), 0);
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // The offset may equal the size, which makes appends, but does not exceed it, so no gaps arise
    // here.
    const int64_t offset = static_cast<int64_t>(random() % (model.size() + 1));
    // Counts run from 0 to 39, from empty calls to blocks spanning more than two windows of 16.
    const size_t count = random() % 40;
    ASSERT_EQ(file.Seek(offset), 0);
    if (random() % 2 == 0) {
      std::string bytes(count, '\0');
      for (char& c : bytes) c = static_cast<char>('A' + random() % 26);
      ASSERT_EQ(file.WriteBlock(bytes.data(), bytes.size()), 0);
      if (offset + count > model.size()) model.resize(offset + count);
      model.replace(offset, count, bytes);
    } else {
      std::string bytes(count, '\0');
      size_t got = 0;
      ASSERT_EQ(file.ReadBlock(bytes.data(), count, &got), 0);
      // substr stops at the model's end, so this also checks that a read is short by the right
      // amount.
      ASSERT_EQ(bytes.substr(0, got), model.substr(offset, count));
    }
  }
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(dir.ReadFile("f"), model);
}

TEST(BufferedFileTest, AFailedWriteBackIsReportedAndKeepsTheFileOpen) {
  if (!PathExists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  BufferedFile file(RealFiles(), kMessageBufferSize);
  ASSERT_EQ(file.Open("/dev/full", OpenMode::kSharedReadWrite), 0);
  ASSERT_EQ(file.WriteBlock("abc", 3), 0);
  EXPECT_EQ(file.Close(), ENOSPC);
  // Offset 0 lies in the window of three waiting bytes, so Seek succeeds without another
  // write-back; a closed file would give EBADF.
  EXPECT_EQ(file.Seek(0), 0) << "still open";
}

TEST(BufferedFileTest, AWindowThatCannotBeWrittenBackIsNotDropped) {
  if (!PathExists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  BufferedFile file(RealFiles(), kMessageBufferSize);
  ASSERT_EQ(file.Open("/dev/full", OpenMode::kSharedReadWrite), 0);
  // The window fills up and has to move: the write-back fails.
  const std::string bytes = Pattern(kMessageBufferSize + 10);
  // The first 4000 bytes are copied into the window, and the seek to 4000 then fails to write
  // them, so the last 10 are never taken.
  EXPECT_EQ(file.WriteBlock(bytes.data(), bytes.size()), ENOSPC);
  // The bytes are still waiting, so closing cannot claim success.
  EXPECT_EQ(file.Close(), ENOSPC);
  EXPECT_EQ(file.Seek(2 * kMessageBufferSize), ENOSPC);
  EXPECT_EQ(file.Close(), ENOSPC);
}

TEST(BufferedFileTest, OperationsOnAClosedFileFail) {
  BufferedFile file(RealFiles(), kMessageBufferSize);
  char byte = 0;
  size_t got = 0;
  EXPECT_EQ(file.Seek(0), EBADF);
  // The errno is set before the copy loop, so the source is not touched.
  EXPECT_EQ(file.WriteBlock("x", 1), EBADF);
  EXPECT_EQ(file.ReadBlock(&byte, 1, &got), EBADF);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(file.Close(), 0);
}

TEST(BufferedFileTest, OpenInAMissingDirectoryFails) {
  ScopedTempDir dir;
  BufferedFile file(RealFiles(), kMessageBufferSize);
  // Creating the file fails with ENOENT too, and Open returns before it marks the object as open.
  EXPECT_EQ(file.Open(dir.Path("none/f"), OpenMode::kSharedReadWrite), ENOENT);
  EXPECT_EQ(file.Seek(0), EBADF) << "not open";
}

}  // namespace
}  // namespace tess
