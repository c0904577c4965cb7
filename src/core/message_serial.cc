/*
 * Hands out the serials for message identifiers from the clock, the last serial and a mark kept on
 * the disk. Next loads that mark on its first call, picks the serial, and has Reserve write a new
 * mark before a serial beyond the old one is returned.
 */
#include "core/message_serial.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace tess {
namespace {

// Eight hexadecimal digits fill 32 bits exactly, so the sum in SerialOfText cannot overflow.
constexpr size_t kMaxSerialDigits = 8;
constexpr uint64_t kHighestSerial = UINT32_MAX;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string SerialText(uint32_t serial) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(serial));
  return text;
}

std::optional<uint32_t> SerialOfText(std::string_view text) {
  if (text.empty() || text.size() > kMaxSerialDigits) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

MessageSerials::MessageSerials(Env& env, std::string homeDir)
    : env_(env), path_(std::move(homeDir) + std::string(kSerialFileName)) {}

void MessageSerials::Load() {
  // Set before anything can fail, so the file is read at most once per object.
  loaded_ = true;
  const std::string actual = env_.files().ResolveCase(path_);
  if (actual.empty()) return;
  // Later writes go to the spelling found, not to a second file beside it.
  path_ = actual;
  std::vector<std::string> lines;
  if (!ReadTextLines(env_.files(), path_, &lines, &error_) || lines.empty()) {
    return;
  }
  // Starting at the mark skips whatever the earlier run left unused: 3577ffff in the file makes
  // 35780000 the lowest next serial. A line that does not parse leaves both empty, as if there
  // were no file.
  last_ = reserved_ = SerialOfText(lines.front());
}

void MessageSerials::Reserve(uint32_t upTo) {
  // Kept in memory even when the write fails, so that a home directory
  // that cannot be written costs one failed write per block, not one per
  // serial.
  reserved_ = upTo;
  TextFileWriter file(env_.files());
  if (file.Open(path_, TextFileWriter::Mode::kReplace) &&
      file.WriteLine(SerialText(upTo)) && file.Commit()) {
    return;
  }
  error_ = file.error();
}

uint32_t MessageSerials::Next() {
  if (!loaded_) Load();
  // Held in 64 bits so that the last serial + 1 cannot wrap before the comparison.
  uint64_t serial = ClockSecondsOf(env_.Now());
  if (last_.has_value()) {
    serial = std::max<uint64_t>(serial, uint64_t{*last_} + 1);
  }
  // Past the last serial the 32-bit form holds, the count starts over.
  serial &= kHighestSerial;
  if (!reserved_.has_value() || serial > *reserved_) {
    // The block includes the serial itself, hence the - 1: 15181 claims up to 15580 (hexadecimal).
    // Near the top the claim is cut to the highest serial.
    Reserve(static_cast<uint32_t>(
        std::min(serial + kSerialsReserved - 1, kHighestSerial)));
  }
  last_ = static_cast<uint32_t>(serial);
  return *last_;
}

}  // namespace tess
