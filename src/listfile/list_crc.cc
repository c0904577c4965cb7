#include "listfile/list_crc.h"

#include <array>
#include <vector>

#include "platform/file_system.h"

namespace tess {

namespace {

constexpr uint16_t kPolynomial = 0x1021;
constexpr size_t kBlockSize = 65536;

// kCrcTables[k][i]: the CRC register after k + 1 zero bytes fed into a
// register holding i << 8.  Table 0 is the usual byte table; the others
// let eight bytes be taken at a time, as a list has megabytes.
using CrcTable = std::array<uint16_t, 256>;
constexpr size_t kBytesAtATime = 8;

constexpr uint16_t ZeroByteStep(uint16_t crc) {
  for (int bit = 0; bit < 8; ++bit) {
    crc = (crc & 0x8000) != 0 ? static_cast<uint16_t>((crc << 1) ^ kPolynomial)
                              : static_cast<uint16_t>(crc << 1);
  }
  return crc;
}

constexpr std::array<CrcTable, kBytesAtATime> MakeCrcTables() {
  std::array<CrcTable, kBytesAtATime> tables{};
  for (unsigned index = 0; index < 256; ++index) {
    uint16_t crc = static_cast<uint16_t>(index << 8);
    for (CrcTable& table : tables) {
      crc = ZeroByteStep(crc);
      table[index] = crc;
    }
  }
  return tables;
}

constexpr std::array<CrcTable, kBytesAtATime> kCrcTables = MakeCrcTables();

}  // namespace

uint16_t UpdateListCrc(uint16_t crc, std::string_view bytes) {
  const auto& t = kCrcTables;
  const auto byte = [&bytes](size_t i) {
    return static_cast<unsigned char>(bytes[i]);
  };
  size_t i = 0;
  // The register is linear in what is fed: eight bytes at a time are the
  // sum of each byte's effect over the steps still to come.
  for (; i + kBytesAtATime <= bytes.size(); i += kBytesAtATime) {
    crc = static_cast<uint16_t>(
        t[7][(crc >> 8) ^ byte(i)] ^ t[6][(crc & 0xFF) ^ byte(i + 1)] ^
        t[5][byte(i + 2)] ^ t[4][byte(i + 3)] ^ t[3][byte(i + 4)] ^
        t[2][byte(i + 5)] ^ t[1][byte(i + 6)] ^ t[0][byte(i + 7)]);
  }
  for (; i < bytes.size(); ++i) {
    crc = static_cast<uint16_t>((crc << 8) ^ t[0][(crc >> 8) ^ byte(i)]);
  }
  return crc;
}

int ComputeFileCrc(FileSystem& files, const std::string& path, uint16_t* crc) {
  RawFile file;
  int error = file.Open(files, path, RawFile::Access::kReadOnly);
  if (error != 0) return error;
  std::vector<char> buffer(kBlockSize);
  uint16_t value = 0;
  for (;;) {
    size_t done = 0;
    error = file.Read(buffer.data(), buffer.size(), &done);
    if (error != 0) return error;
    value = UpdateListCrc(value, std::string_view(buffer.data(), done));
    if (done < buffer.size()) break;
  }
  *crc = value;
  return file.Close();
}

}  // namespace tess
