/*
 * Computes a 16-bit CRC, highest bit first, through a table built at compile time. UpdateListCrc
 * carries on from the value it is given, while ComputeFileCrc starts at 0, feeds it block by block
 * and sets the caller's value only once the whole file is read.
 */
#include "compile/list_crc.h"

#include <array>
#include <vector>

#include "platform/file_system.h"

namespace tess {

namespace {

constexpr uint16_t kPolynomial = 0x1021;
constexpr size_t kBlockSize = 8192;

constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned index = 0; index < 256; ++index) {
    uint16_t crc = static_cast<uint16_t>(index << 8);
    for (int bit = 0; bit < 8; ++bit) {
      // Entry 1 starts as 0x0100, shifts seven times to 0x8000, then loses its top bit and takes
      // the polynomial: 0x1021.
      crc = (crc & 0x8000) != 0
                ? static_cast<uint16_t>((crc << 1) ^ kPolynomial)
                : static_cast<uint16_t>(crc << 1);
    }
    table[index] = crc;
  }
  return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

uint16_t UpdateListCrc(uint16_t crc, std::string_view bytes) {
  for (unsigned char byte : bytes) {
    crc = static_cast<uint16_t>((crc << 8) ^ kCrcTable[(crc >> 8) ^ byte]);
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
    // A file of exactly 8192 bytes takes a second, empty read, which leaves the value as it is.
    if (done < buffer.size()) break;
  }
  *crc = value;
  return file.Close();
}

}  // namespace tess
