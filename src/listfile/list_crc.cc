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

// `value` times x modulo the generator: the register moved on by one zero
// bit.
constexpr uint16_t TimesX(uint16_t value) {
  return (value & 0x8000) != 0
             ? static_cast<uint16_t>((value << 1) ^ kPolynomial)
             : static_cast<uint16_t>(value << 1);
}

constexpr uint16_t ZeroByteStep(uint16_t crc) {
  for (int bit = 0; bit < 8; ++bit) crc = TimesX(crc);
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

// Eight bytes into the register, by the tables.
inline uint16_t StepEight(uint16_t crc, const unsigned char* at) {
  const auto& t = kCrcTables;
  return static_cast<uint16_t>(
      t[7][(crc >> 8) ^ at[0]] ^ t[6][(crc & 0xFF) ^ at[1]] ^ t[5][at[2]] ^
      t[4][at[3]] ^ t[3][at[4]] ^ t[2][at[5]] ^ t[1][at[6]] ^ t[0][at[7]]);
}

uint16_t UpdateSerially(uint16_t crc, const unsigned char* at, size_t size) {
  size_t i = 0;
  for (; i + kBytesAtATime <= size; i += kBytesAtATime) {
    crc = StepEight(crc, at + i);
  }
  for (; i < size; ++i) {
    crc = static_cast<uint16_t>((crc << 8) ^ kCrcTables[0][(crc >> 8) ^ at[i]]);
  }
  return crc;
}

// a * b modulo the generator, both taken as polynomials over GF(2).
uint16_t MultiplyModulo(uint16_t a, uint16_t b) {
  uint16_t product = 0;
  for (int bit = 15; bit >= 0; --bit) {
    product = TimesX(product);
    if (((b >> bit) & 1) != 0) product ^= a;
  }
  return product;
}

// x^(8 * count) modulo the generator: what `count` zero bytes fed into the
// register multiply it by.
uint16_t ZeroBytesFactor(size_t count) {
  uint16_t factor = 1;
  uint16_t power = 0x100;  // x^8
  for (; count != 0; count >>= 1) {
    if ((count & 1) != 0) factor = MultiplyModulo(factor, power);
    power = MultiplyModulo(power, power);
  }
  return factor;
}

// Below this, joining the halves costs about what the second register
// saves.
constexpr size_t kTwoRegistersFrom = 1024;

}  // namespace

uint16_t UpdateListCrc(uint16_t crc, std::string_view bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < kTwoRegistersFrom) {
    return UpdateSerially(crc, at, bytes.size());
  }
  // Each step waits for the register of the step before it, so the two
  // halves are summed side by side in registers of their own.  The register
  // is linear in what is fed: the CRC of both is the first half's carried
  // over the bytes of the second (times x^(8 * half)) plus the second's.
  const size_t half = bytes.size() / 2 / kBytesAtATime * kBytesAtATime;
  const unsigned char* second = at + half;
  uint16_t first = crc;
  uint16_t other = 0;
  for (size_t i = 0; i < half; i += kBytesAtATime) {
    first = StepEight(first, at + i);
    other = StepEight(other, second + i);
  }
  crc = MultiplyModulo(first, ZeroBytesFactor(half)) ^ other;
  return UpdateSerially(crc, at + 2 * half, bytes.size() - 2 * half);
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
