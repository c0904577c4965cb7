// A message store as the program sees it: an area (a directory or a base
// file) with one current message that is filled in field by field and then
// stored under a number.  MessageArea is the stored-message (*.msg)
// implementation; other kinds of store would derive from MessageBase too.
//
// The operations that every store must give are pure; the rest have
// default bodies built on them.

#ifndef TESSLINE_MSGAREA_MESSAGE_BASE_H_
#define TESSLINE_MSGAREA_MESSAGE_BASE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "msgarea/stored_message.h"
#include "util/net_address.h"

namespace tess {

// The kind of mail an area holds.
inline constexpr uint8_t kNetmailKind = 2;

enum class AttributeSwitch { kClear, kSet };

class MessageBase {
 public:
  virtual ~MessageBase() = default;

  // --- The area.
  virtual void SetAreaPath(std::string_view path) = 0;
  // Learns which message numbers are in use.  0, or an errno value when
  // the area does not exist.
  [[nodiscard]] virtual int OpenArea() = 0;
  [[nodiscard]] virtual int CloseArea() { return 0; }
  virtual bool AreaExists() = 0;
  // Stored for the caller; changes nothing in how messages are written.
  virtual void SetMailKind(uint8_t kind) = 0;

  // --- Writing one message.
  // Begins a new, empty message; one started and not stored is dropped.
  virtual void StartNewMessage() = 0;
  virtual void SetOrigAddress(const NetAddress& address) = 0;
  virtual void SetDestAddress(const NetAddress& address) = 0;
  virtual void SetFromName(std::string_view name) = 0;
  virtual void SetToName(std::string_view name) = 0;
  virtual void SetSubject(std::string_view subject) = 0;
  // The low 16 bits of the number are kept.
  virtual void SetReplyTo(int32_t number) = 0;
  // "MM-DD-YY"; the header shows "DD Mon YY  ".
  virtual void SetDateText(std::string_view text) = 0;
  // "HH:MM" or "HH:MM:SS"; the header shows "HH:MM:SS" (":00" added).
  virtual void SetTimeText(std::string_view text) = 0;
  // Sets or clears one attribute bit; the other bits stay as they are.
  virtual void SetAttribute(MessageAttribute bit, AttributeSwitch state) = 0;

  void SetLocal(AttributeSwitch state) { SetAttribute(kAttrLocal, state); }
  void SetPrivate(AttributeSwitch state) { SetAttribute(kAttrPrivate, state); }
  void SetCrash(AttributeSwitch state) { SetAttribute(kAttrCrash, state); }
  void SetKillSent(AttributeSwitch state) {
    SetAttribute(kAttrKillSent, state);
  }

  // Text: bytes as they are, no line end.
  virtual void WriteText(std::string_view text) = 0;
  virtual void WriteTextByte(uint8_t byte) = 0;
  // The first 255 characters of the text and the line end.  A kludge line
  // is a text that begins with byte 1; the store adds none of its own.
  virtual void AddTextLine(std::string_view text);

  // Stores the message under the next free number.  0 on success, else
  // the errno value of what failed; nothing is then stored and nothing of
  // the message is left behind.
  [[nodiscard]] virtual int WriteMessage() = 0;
  // The number the last stored message got; 0 before one was stored.
  virtual int32_t GetMessageNumber() const = 0;
};

}  // namespace tess

#endif  // TESSLINE_MSGAREA_MESSAGE_BASE_H_
