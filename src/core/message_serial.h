// The serial of the MSGID line of the replies.  A tosser that checks
// netmail for duplicates drops a message whose MSGID it has seen before,
// so the serial must never repeat for this system's address, over years
// and across runs, and it is taken without waiting.
//
// A serial is the local clock in whole seconds since 1 January 1970, but
// never below the last serial handed out + 1: replies written within one
// second count on from there.  What runs before this one handed out is
// kept in the serial file of the home directory (kSerialFileName), one
// line with a serial in lower-case hexadecimal.  The file holds the
// highest serial that may be in use: each time the serials run past that
// mark, the next kSerialsReserved are claimed by writing their last one
// (under a temporary name, renamed into place) before the first of them
// is handed out.  A run that is killed therefore never leaves a serial
// that the next run could hand out again, and a run of a thousand replies
// writes the file once.

#ifndef TESSLINE_CORE_MESSAGE_SERIAL_H_
#define TESSLINE_CORE_MESSAGE_SERIAL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/env.h"

namespace tess {

// The serial file in the home directory; one of another letter case is
// the same file.
inline constexpr std::string_view kSerialFileName = "TESSLIN.SER";

// How many serials one write of the serial file claims.
inline constexpr uint32_t kSerialsReserved = 1024;

// The text of a serial: lower-case hexadecimal without leading zeros.
std::string SerialText(uint32_t serial);
// The serial a text stands for: 1 to 8 hexadecimal digits of either
// case and nothing else; nullopt for any other text.
std::optional<uint32_t> SerialOfText(std::string_view text);

class MessageSerials {
 public:
  // `homeDir` ends in "/"; the serial file is looked for there at the
  // first Next.
  MessageSerials(Env& env, std::string homeDir);

  // The next serial: the clock's seconds since 1970, at least the last
  // serial of this or an earlier run + 1.  Never waits.  When the serial
  // file cannot be read or written, the serial is handed out all the same
  // and TakeError() tells why; uniqueness across runs then rests on the
  // clock.
  uint32_t Next();

  // The errno value of the last failed read or write of the serial file
  // since the last call; 0 when there was none.
  int TakeError() { return std::exchange(error_, 0); }
  // The serial file, as found on the disk once Next has looked for it.
  const std::string& path() const { return path_; }

 private:
  void Load();
  void Reserve(uint32_t upTo);

  Env& env_;
  std::string path_;
  bool loaded_ = false;
  std::optional<uint32_t> last_;      // the last serial handed out or kept
  std::optional<uint32_t> reserved_;  // the serial the file holds
  int error_ = 0;
};

}  // namespace tess

#endif  // TESSLINE_CORE_MESSAGE_SERIAL_H_
