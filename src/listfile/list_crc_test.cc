#include "listfile/list_crc.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>

#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

TEST(ListCrcTest, KnownAnswers) {
  EXPECT_EQ(UpdateListCrc(0, "123456789"), 12739);  // 0x31C3
  EXPECT_EQ(UpdateListCrc(0, ""), 0);
  EXPECT_EQ(UpdateListCrc(0, "A"), 0x58E5);
  // Continuing a CRC over a second piece gives the CRC of the whole.
  EXPECT_EQ(UpdateListCrc(UpdateListCrc(0, "12345"), "6789"), 12739);
}

// The CRC bit by bit, as the polynomial defines it.
uint16_t BitwiseCrc(uint16_t crc, const std::string& bytes) {
  for (unsigned char byte : bytes) {
    crc ^= static_cast<uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) != 0 ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                                : static_cast<uint16_t>(crc << 1);
    }
  }
  return crc;
}

TEST(ListCrcTest, AgreesWithTheBitwiseCrcForAnyBytesAndPieces) {
  std::mt19937 random(5);
  for (int round = 0; round < 500; ++round) {
    // Short pieces, and pieces long enough to be summed in two halves.
    std::string bytes(random() % (round % 2 == 0 ? 40 : 5000), '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    const size_t cut = bytes.empty() ? 0 : random() % bytes.size();
    const uint16_t start = static_cast<uint16_t>(random());
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(UpdateListCrc(UpdateListCrc(start, bytes.substr(0, cut)),
                            bytes.substr(cut)),
              BitwiseCrc(start, bytes));
  }
}

TEST(ListCrcTest, FileCrcEqualsCrcOfItsBytesAcrossBlockBoundaries) {
  ScopedTempDir dir;
  // Sizes around the 64 KiB read blocks, with every byte value.
  for (size_t size : {0u, 9u, 65535u, 65536u, 65537u, 131072u, 140001u}) {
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
