// Test support for the netmail a run writes: a scratch home with a netmail
// directory, settings and a log that point into it, and readers of the
// stored messages.

#ifndef TESSLINE_MSGAREA_NETMAIL_TEST_SUPPORT_H_
#define TESSLINE_MSGAREA_NETMAIL_TEST_SUPPORT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "context/context.h"
#include "context/log.h"
#include "context/log_test_support.h"
#include "context/settings.h"
#include "msgarea/message_serial.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "util/net_address.h"

namespace tess {

// The text of a stored message: every line ended by CR, then a zero byte.
inline std::string Body(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\r';
  return text + '\0';
}

inline void PutWord(std::string& bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

inline uint16_t WordAt(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                               static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

// A zero-ended header field.
inline std::string Field(const std::string& bytes, size_t offset,
                         size_t width) {
  const std::string field = bytes.substr(offset, width);
  return field.substr(0, field.find('\0'));
}

// A home with the netmail directory "netmail/" and a log, for the own
// address given.
class NetmailFixture {
 protected:
  explicit NetmailFixture(const char* ownAddress) {
    settings_.homeDir = home_.path();
    settings_.netmailDir = home_.Path("netmail/");
    settings_.ownAddress = ParseNetAddress(ownAddress);
    MakeDirectory(settings_.netmailDir);
  }

  std::string Message(int number) const {
    return home_.ReadFile("netmail/" + std::to_string(number) + ".msg");
  }
  // The netmail directory's entries but the serial store.
  std::vector<std::string> NetmailEntries() const {
    std::vector<std::string> names;
    for (const std::string& path : FindMatching(settings_.netmailDir + "*")) {
      if (BaseName(path) != SerialStoreName(settings_.ownAddress)) {
        names.push_back(BaseName(path));
      }
    }
    return names;
  }
  // The log lines, each as marker + text (date and time left out).
  std::vector<std::string> LogEntries() const {
    return ReadLogEntries(log_.path());
  }

  ScopedTempDir home_;
  FakeEnv env_;
  Settings settings_;
  Log log_{env_, home_.Path("tesslin.log"), "V1.27 DOS"};
  Context context_{settings_, env_, log_};
};

}  // namespace tess

#endif  // TESSLINE_MSGAREA_NETMAIL_TEST_SUPPORT_H_
