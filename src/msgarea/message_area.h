// The stored-message area: a directory of numbered "<n>.msg" files (layout
// in stored_message.h) and one new message, filled in field by field and
// then stored under a number.
//
// A message is written under a temporary name in the area directory,
// straight into the file through a BufferedFile window: StartNewMessage
// makes the file with an empty header, the setters patch header fields in
// place, text lines are appended.  WriteMessage finishes the file and
// renames it to the next number (the highest in use + 1, never a gap), so
// that a mailer scanning the directory never sees half a message.  The
// rename never replaces a file: when another program took the number in
// the meantime, the area rescans and takes the next one.
//
// The numbers in use are read from the directory once, by OpenArea, and
// kept up to date with every message stored, so one area can store any
// number of messages in a row without reading the directory again; only a
// number found taken by another program makes it read the directory anew.
//
// Lifecycle: SetAreaPath -> OpenArea -> (StartNewMessage -> setters and
// lines -> WriteMessage -> GetMessageNumber)... -> destroy.
// A message started and not stored is deleted by DropMessage, the next
// StartNewMessage or at destroy.

#ifndef TESSLINE_MSGAREA_MESSAGE_AREA_H_
#define TESSLINE_MSGAREA_MESSAGE_AREA_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "context/flavour.h"
#include "msgarea/buffered_file.h"
#include "msgarea/stored_message.h"
#include "util/net_address.h"

namespace tess {

// How often WriteMessage takes a new number when the one it chose was
// taken by another program in the meantime.
inline constexpr int kNumberAttempts = 5;

enum class AttributeSwitch { kClear, kSet };

class MessageArea {
 public:
  // `flavour` decides how temporary names are made (UniqueTempName).
  MessageArea(FileSystem& files, Flavour flavour);
  ~MessageArea();
  MessageArea(const MessageArea&) = delete;
  MessageArea& operator=(const MessageArea&) = delete;

  // The path as given, however long (a cut path would put the messages
  // into another directory); a "/" is added unless the text is empty (the
  // current directory) or ends in one.
  void SetAreaPath(std::string_view path);
  // Scans the numbers in use; ENOENT when no directory of that name
  // exists (the scan then finds none), else 0.
  [[nodiscard]] int OpenArea();
  // OpenArea with the numbers in use as the caller has just found them
  // (MessageNumbersOfNames): the directory is not read again.
  [[nodiscard]] int OpenArea(const MessageNumberSet& numbers);

  // Drops a pending message, then creates the temporary file with 190 zero
  // bytes.  A failure (no temporary name to be had, or the file made under
  // it not opening) is kept: the later writes then do nothing and
  // WriteMessage gives its errno value.
  void StartNewMessage();
  // The header keeps net and node; zone and point are the caller's to
  // write as kludge lines.
  void SetOrigAddress(const NetAddress& address);
  void SetDestAddress(const NetAddress& address);
  void SetFromName(std::string_view name);
  void SetToName(std::string_view name);
  void SetSubject(std::string_view subject);
  // The low 16 bits of the number are kept.
  void SetReplyTo(int32_t number);
  // "MM-DD-YY"; the header shows "DD Mon YY  ".
  void SetDateText(std::string_view text);
  // "HH:MM" or "HH:MM:SS"; the header shows "HH:MM:SS" (":00" added).
  void SetTimeText(std::string_view text);
  // Sets or clears one attribute bit; the other bits stay as they are.
  void SetAttribute(MessageAttribute bit, AttributeSwitch state);
  void SetLocal(AttributeSwitch state) { SetAttribute(kAttrLocal, state); }
  void SetPrivate(AttributeSwitch state) { SetAttribute(kAttrPrivate, state); }
  void SetCrash(AttributeSwitch state) { SetAttribute(kAttrCrash, state); }
  void SetKillSent(AttributeSwitch state) {
    SetAttribute(kAttrKillSent, state);
  }
  // The first 255 characters of the text and the line end.  A kludge line
  // is a text that begins with byte 1; the area adds none of its own.
  void AddTextLine(std::string_view text);

  // Deletes the message started and not stored, if there is one.
  void DropMessage();

  // Writes the terminating zero byte and the date stamps, closes the file
  // and renames it to the next free number.  0 on success.  Otherwise the
  // errno value of the first failure (making or opening the temporary
  // file, a write, the close, the rename); the temporary file is then
  // deleted and no number is taken.
  [[nodiscard]] int WriteMessage();
  // The number the last stored message got; 0 before one was stored.
  int32_t GetMessageNumber() const { return messageNumber_; }

 private:
  bool AreaExists();
  // Text: bytes as they are, no line end.
  void WriteText(std::string_view text);
  void WriteTextByte(uint8_t byte);
  // Writes bytes at a file offset; remembers the first failure.
  void WriteAt(int64_t offset, const void* bytes, size_t count);
  void WriteWord(int64_t offset, uint16_t value);
  void WriteField(int64_t offset, std::string_view text, size_t maxLength);
  // Closes and deletes the pending message's file, ignoring errors.
  void DiscardPending();

  FileSystem& files_;
  Flavour flavour_;
  BufferedFile messageFile_;
  int64_t textPosition_ = kHeaderSize;
  std::string messageFileName_;
  bool newMessagePending_ = false;
  int writeError_ = 0;  // errno of the first failure of this message
  std::string areaPath_;
  int32_t messageNumber_ = 0;
  MessageNumberSet usedNumbers_;
  int highestNumber_ = 0;  // HighestNumber(usedNumbers_), kept at hand
};

}  // namespace tess

#endif  // TESSLINE_MSGAREA_MESSAGE_AREA_H_
