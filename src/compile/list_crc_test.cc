#include "compile/list_crc.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/scoped_temp_dir.h"
#include "platform/test_files.h"

namespace tess {
namespace {

TEST(ListCrcTest, KnownAnswers) {
  EXPECT_EQ(UpdateListCrc(0, "123456789"), 12739);  // 0x31C3
  EXPECT_EQ(UpdateListCrc(0, ""), 0);
  EXPECT_EQ(UpdateListCrc(0, "A"), 0x58E5);
  // Continuing a CRC over a second piece gives the CRC of the whole.
  EXPECT_EQ(UpdateListCrc(UpdateListCrc(0, "12345"), "6789"), 12739);
}

TEST(ListCrcTest, FileCrcEqualsCrcOfItsBytesAcrossBlockBoundaries) {
  ScopedTempDir dir;
  // Sizes around the 8192-byte read blocks, with every byte value.
  for (size_t size : {0u, 9u, 8191u, 8192u, 8193u, 16384u, 20000u}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
      bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    }
    dir.WriteFile("body", bytes);
    uint16_t crc = 1;
    ASSERT_EQ(ComputeFileCrc(RealFiles(), dir.Path("body"), &crc), 0);
    EXPECT_EQ(crc, UpdateListCrc(0, bytes));
  }
  dir.WriteFile("digits", "123456789");
  uint16_t crc = 0;
  ASSERT_EQ(ComputeFileCrc(RealFiles(), dir.Path("digits"), &crc), 0);
  EXPECT_EQ(crc, 12739);
}

TEST(ListCrcTest, UnreadableFileGivesItsErrorAndLeavesTheCrc) {
  ScopedTempDir dir;
  uint16_t crc = 4711;
  EXPECT_EQ(ComputeFileCrc(RealFiles(), dir.Path("missing"), &crc), ENOENT);
  EXPECT_EQ(crc, 4711);
  // A directory opens, but cannot be read as a body.
  EXPECT_NE(ComputeFileCrc(RealFiles(), dir.path(), &crc), 0);
  EXPECT_EQ(crc, 4711);
}

}  // namespace
}  // namespace tess
