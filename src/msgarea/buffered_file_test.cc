#include "msgarea/buffered_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

std::string Pattern(size_t length) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) {
    bytes[i] = static_cast<char>('a' + i % 26);
  }
  return bytes;
}

bool WriteByteAt(BufferedFile& file, int64_t offset, char byte) {
  return file.Seek(offset) && file.WriteBlock(&byte, 1);
}

TEST(BufferedFileTest, OpenOfAMissingFileCreatesItEmpty) {
  ScopedTempDir dir;
  BufferedFile file(RealFiles(), kMessageBufferSize);
  ASSERT_TRUE(file.Open(dir.Path("new"), OpenMode::kSharedReadWrite));
  EXPECT_TRUE(file.is_open());
  EXPECT_EQ(file.Size(), 0);
  EXPECT_EQ(file.Position(), 0);
  EXPECT_TRUE(PathExists(dir.Path("new")));
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.is_open());
}

TEST(BufferedFileTest, OpenOfAnExistingFileKeepsItsBytes) {
  ScopedTempDir dir;
  dir.WriteFile("old", "0123456789");
  {
    BufferedFile file(RealFiles(), kMessageBufferSize);
    ASSERT_TRUE(file.Open(dir.Path("old"), OpenMode::kSharedReadWrite));
    EXPECT_EQ(file.Size(), 10);
    ASSERT_TRUE(WriteByteAt(file, 4, 'X'));
  }  // destroying an open file closes it and writes the window back
  EXPECT_EQ(dir.ReadFile("old"), "0123X56789");
}

TEST(BufferedFileTest, ByteByByteWritesStayInTheWindowUntilItIsFull) {
  ScopedTempDir dir;
  const std::string name = dir.Path("msg");
  const std::string bytes = Pattern(4100);
  BufferedFile file(RealFiles(), kMessageBufferSize);
  ASSERT_TRUE(file.Open(name, OpenMode::kSharedReadWrite));
  for (int64_t i = 0; i < 3999; ++i) {
    ASSERT_TRUE(WriteByteAt(file, i, bytes[i]));
  }
  EXPECT_EQ(std::filesystem::file_size(name), 0u)
      << "nothing reaches the file before 4000";
  ASSERT_TRUE(WriteByteAt(file, 3999, bytes[3999]));
  EXPECT_EQ(std::filesystem::file_size(name), 4000u)
      << "the full window is written at once";
  for (int64_t i = 4000; i < 4100; ++i) {
    ASSERT_TRUE(WriteByteAt(file, i, bytes[i]));
  }
  EXPECT_EQ(std::filesystem::file_size(name), 4000u)
      << "the next window starts at 4000";
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(dir.ReadFile("msg"), bytes);
}

TEST(BufferedFileTest, PatchBehindAMovedWindowReachesTheFileOnClose) {
  ScopedTempDir dir;
  std::string expected = Pattern(5000);
  BufferedFile file(RealFiles(), kMessageBufferSize);
  ASSERT_TRUE(file.Open(dir.Path("msg"), OpenMode::kSharedReadWrite));
  for (int64_t i = 0; i < 5000; ++i) {
    ASSERT_TRUE(WriteByteAt(file, i, expected[i]));
  }
  // A header field far behind the window: read it, change it, go on
  // appending.
  char attribute = 0;
  size_t got = 0;
  ASSERT_TRUE(file.Seek(186));
  ASSERT_TRUE(file.ReadBlock(&attribute, 1, &got));
  ASSERT_EQ(got, 1u);
  EXPECT_EQ(attribute, expected[186]);
  ASSERT_TRUE(file.Seek(186));
  ASSERT_TRUE(file.WriteBlock("PQ", 2));
  expected.replace(186, 2, "PQ");
  ASSERT_TRUE(WriteByteAt(file, 5000, '!'));
  expected += '!';
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(dir.ReadFile("msg"), expected);
}

TEST(BufferedFileTest, ReadAcrossTheEndGivesTheBytesThereAre) {
  ScopedTempDir dir;
  dir.WriteFile("f", "0123456789");
  BufferedFile file(RealFiles(), 4);
  ASSERT_TRUE(file.Open(dir.Path("f"), OpenMode::kSharedRead));
  char buffer[16] = {};
  size_t got = 0;
  ASSERT_TRUE(file.Seek(3));
  EXPECT_TRUE(file.ReadBlock(buffer, sizeof buffer, &got));
  EXPECT_EQ(std::string(buffer, got), "3456789");
  EXPECT_TRUE(file.ReadBlock(buffer, sizeof buffer, &got));
  EXPECT_EQ(got, 0u);
}

TEST(BufferedFileTest, BlocksLargerThanTheWindowOverwriteInPlace) {
  ScopedTempDir dir;
  std::string expected = Pattern(20000);
  dir.WriteFile("f", expected);
  const std::string block(9000, '#');
  BufferedFile file(RealFiles(), kMessageBufferSize);
  ASSERT_TRUE(file.Open(dir.Path("f"), OpenMode::kSharedReadWrite));
  ASSERT_TRUE(file.Seek(1234));
  ASSERT_TRUE(file.WriteBlock(block.data(), block.size()));
  expected.replace(1234, block.size(), block);
  // Past the end in one go as well.
  ASSERT_TRUE(file.Seek(19000));
  ASSERT_TRUE(file.WriteBlock(block.data(), block.size()));
  expected.replace(19000, std::string::npos, block);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(dir.ReadFile("f"), expected);
}

TEST(BufferedFileTest, WritingPastTheEndOfAnExistingFileKeepsItsBytes) {
  struct Case {
    const char* what;
    std::vector<int64_t> seeks;  // the last one is where "XY" goes
    std::string expected;
  };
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
    ASSERT_TRUE(file.Open(dir.Path("f"), OpenMode::kSharedReadWrite));
    for (int64_t offset : c.seeks) ASSERT_TRUE(file.Seek(offset));
    ASSERT_TRUE(file.WriteBlock("XY", 2));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(dir.ReadFile("f"), c.expected);
  }
}

// Random seeks, reads and writes through a small window against a plain
// string holding what the file must contain.
TEST(BufferedFileTest, AgreesWithAPlainModelUnderRandomAccess) {
  ScopedTempDir dir;
  std::mt19937 random(20240611);
  std::string model = Pattern(300);
  dir.WriteFile("f", model);
  BufferedFile file(RealFiles(), 16);
  ASSERT_TRUE(file.Open(dir.Path("f"), OpenMode::kSharedReadWrite));
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int64_t offset = static_cast<int64_t>(random() % (model.size() + 1));
    const size_t count = random() % 40;
    ASSERT_TRUE(file.Seek(offset));
    if (random() % 2 == 0) {
      std::string bytes(count, '\0');
      for (char& c : bytes) c = static_cast<char>('A' + random() % 26);
      ASSERT_TRUE(file.WriteBlock(bytes.data(), bytes.size()));
      if (offset + count > model.size()) model.resize(offset + count);
      model.replace(offset, count, bytes);
    } else {
      std::string bytes(count, '\0');
      size_t got = 0;
      ASSERT_TRUE(file.ReadBlock(bytes.data(), count, &got));
      ASSERT_EQ(bytes.substr(0, got), model.substr(offset, count));
    }
  }
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(dir.ReadFile("f"), model);
}

TEST(BufferedFileTest, AFailedWriteBackIsReportedAndKeepsTheFileOpen) {
  if (!PathExists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  BufferedFile file(RealFiles(), kMessageBufferSize);
  ASSERT_TRUE(file.Open("/dev/full", OpenMode::kSharedReadWrite));
  ASSERT_TRUE(file.WriteBlock("abc", 3));
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(file.error(), ENOSPC);
  EXPECT_TRUE(file.is_open());
}

TEST(BufferedFileTest, AWindowThatCannotBeWrittenBackIsNotDropped) {
  if (!PathExists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  BufferedFile file(RealFiles(), kMessageBufferSize);
  ASSERT_TRUE(file.Open("/dev/full", OpenMode::kSharedReadWrite));
  // The window fills up and has to move: the write-back fails.
  const std::string bytes = Pattern(kMessageBufferSize + 10);
  EXPECT_FALSE(file.WriteBlock(bytes.data(), bytes.size()));
  EXPECT_EQ(file.error(), ENOSPC);
  // The bytes are still waiting, so closing cannot claim success.
  EXPECT_FALSE(file.Close());
  EXPECT_TRUE(file.is_open());
  EXPECT_FALSE(file.Seek(2 * kMessageBufferSize));
  EXPECT_FALSE(file.Close());
}

TEST(BufferedFileTest, OperationsOnAClosedFileFail) {
  BufferedFile file(RealFiles(), kMessageBufferSize);
  char byte = 0;
  size_t got = 0;
  EXPECT_FALSE(file.Seek(0));
  EXPECT_FALSE(file.WriteBlock("x", 1));
  EXPECT_FALSE(file.ReadBlock(&byte, 1, &got));
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(file.Close());
}

TEST(BufferedFileTest, OpenInAMissingDirectoryFails) {
  ScopedTempDir dir;
  BufferedFile file(RealFiles(), kMessageBufferSize);
  EXPECT_FALSE(file.Open(dir.Path("none/f"), OpenMode::kSharedReadWrite));
  EXPECT_EQ(file.error(), ENOENT);
  EXPECT_FALSE(file.is_open());
}

}  // namespace
}  // namespace tess
