/*
 * Builds one stored message at a time: the header fields and text go through a buffered window
 * into a temporary file in the area directory, which is renamed to its message number only when
 * complete. OpenArea has to fill the set of used numbers for the right path before WriteMessage
 * picks from it, so SetAreaPath comes first. Between StartNewMessage and WriteMessage the setters
 * and text calls report nothing; the first failure is kept in writeError_ and comes back from
 * WriteMessage. While newMessagePending_ is set, the object owns the temporary file and must
 * either rename or remove it.
 */
#include "msgarea/message_area.h"

#include <cerrno>
#include <memory>
#include <utility>

#include "msgarea/file_helpers.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "util/dates.h"
#include "util/text.h"

namespace tess {
namespace {

constexpr size_t kDateTextLength = 8;    // MM-DD-YY
constexpr size_t kHeaderTimeLength = 8;  // HH:MM:SS
// Completes a time given without seconds: "14:05" becomes "14:05:00", while "14:05:09" gets the
// same suffix and loses it again in the cut to eight characters.
constexpr const char* kDefaultSeconds = ":00";
constexpr const char* kDateGap = "  ";  // between year and time

}  // namespace

MessageArea::MessageArea(FileSystem& files, Flavour flavour)
    : files_(files),
      flavour_(flavour),
      messageFile_(files, kMessageBufferSize) {}

// A message started but never stored leaves no temporary file behind.
MessageArea::~MessageArea() {
  if (newMessagePending_) DiscardPending();
}

void MessageArea::SetAreaPath(std::string_view path) {
  areaPath_ = DirectoryValue(path);
}

int MessageArea::OpenArea() {
  usedNumbers_ = ScanMessageNumbers(files_, areaPath_);
  highestNumber_ = HighestNumber(usedNumbers_);
  return AreaExists() ? 0 : ENOENT;
}

// Takes numbers the caller already has and spares a directory scan. A number taken since then is
// still caught in WriteMessage, at the cost of a rescan.
int MessageArea::OpenArea(const MessageNumberSet& numbers) {
  usedNumbers_ = numbers;
  highestNumber_ = HighestNumber(usedNumbers_);
  return AreaExists() ? 0 : ENOENT;
}

bool MessageArea::AreaExists() { return DirectoryExists(files_, areaPath_); }

void MessageArea::DropMessage() {
  if (newMessagePending_) DiscardPending();
}

// Both results are dropped because the message is given up anyway. WriteMessage may come here with
// the file already closed, which Close accepts.
void MessageArea::DiscardPending() {
  static_cast<void>(messageFile_.Close());
  static_cast<void>(files_.RemoveFile(messageFileName_));
  newMessagePending_ = false;
}

void MessageArea::StartNewMessage() {
  writeError_ = 0;
  textPosition_ = kHeaderSize;
  if (newMessagePending_) DiscardPending();

  std::unique_ptr<File> created;
  if (const int error = UniqueTempName(files_, areaPath_, flavour_,
                                       &messageFileName_, &created);
      error != 0) {
    // The flag stays false here, so later setters do nothing and WriteMessage returns this error.
    writeError_ = error;
    return;
  }
  if (created != nullptr) {
    messageFile_.Adopt(std::move(created));
  } else if (const int error = messageFile_.Open(messageFileName_,
                                                 OpenMode::kSharedReadWrite);
             error != 0) {
    writeError_ = error;
    // The name was claimed by creating the file; it must not stay.
    static_cast<void>(files_.RemoveFile(messageFileName_));
    return;
  }
  // Must be set before the header is written, as WriteAt ignores calls while no message is
  // pending.
  newMessagePending_ = true;
  // Fields the caller never sets read as zero, and SetAttribute finds a defined byte to change.
  const std::string header(kHeaderSize, '\0');
  WriteAt(0, header.data(), header.size());
}

void MessageArea::WriteAt(int64_t offset, const void* bytes, size_t count) {
  if (!newMessagePending_) return;
  int error = messageFile_.Seek(offset);
  if (error == 0) error = messageFile_.WriteBlock(bytes, count);
  // A later success or a different error must not hide the first failure.
  if (writeError_ == 0) writeError_ = error;
}

// Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12.
void MessageArea::WriteWord(int64_t offset, uint16_t value) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF),
                                  static_cast<unsigned char>(value >> 8)};
  WriteAt(offset, bytes, sizeof bytes);
}

// `maxLength` leaves out the closing zero, so up to maxLength + 1 bytes are written.
void MessageArea::WriteField(int64_t offset, std::string_view text,
                             size_t maxLength) {
  std::string field(text.substr(0, maxLength));
  field.push_back('\0');
  WriteAt(offset, field.data(), field.size());
}

void MessageArea::SetOrigAddress(const NetAddress& address) {
  WriteWord(kOrigNetOffset, address.net);
  WriteWord(kOrigNodeOffset, address.node);
}

void MessageArea::SetDestAddress(const NetAddress& address) {
  WriteWord(kDestNetOffset, address.net);
  WriteWord(kDestNodeOffset, address.node);
}

void MessageArea::SetFromName(std::string_view name) {
  WriteField(kFromNameOffset, name, kMaxNameLength);
}

void MessageArea::SetToName(std::string_view name) {
  WriteField(kToNameOffset, name, kMaxNameLength);
}

void MessageArea::SetSubject(std::string_view subject) {
  WriteField(kSubjectOffset, subject, kMaxSubjectLength);
}

void MessageArea::SetReplyTo(int32_t number) {
  WriteWord(kReplyToOffset, static_cast<uint16_t>(number & 0xFFFF));
}

// "06-05-98" gives "05 Jun 98  ", eleven bytes without a closing zero. A text too short for its
// day or year leaves that part empty.
void MessageArea::SetDateText(std::string_view text) {
  // MM-DD-YY becomes "DD Mon YY  ".
  const std::string date(text.substr(0, kDateTextLength));
  const std::string month = MonthAbbreviation(ParseNumber(date.substr(0, 2)));
  const std::string day = date.size() > 3 ? date.substr(3, 2) : "";
  const std::string year = date.size() > 6 ? date.substr(6, 2) : "";
  const std::string field = day + " " + month + " " + year + kDateGap;
  WriteAt(kDateTimeOffset, field.data(), field.size());
}

void MessageArea::SetTimeText(std::string_view text) {
  std::string field =
      (std::string(text) + kDefaultSeconds).substr(0, kHeaderTimeLength);
  field.push_back('\0');
  WriteAt(kTimeOffset, field.data(), field.size());
}

void MessageArea::SetAttribute(MessageAttribute bit, AttributeSwitch state) {
  if (!newMessagePending_) return;
  // The low bits live in the first byte of the word, the high ones in the
  // second; only that byte is read and written back.
  const bool highByte = bit > 0xFF;
  const int64_t offset = kAttributeOffset + (highByte ? 1 : 0);
  const unsigned char mask =
      static_cast<unsigned char>(highByte ? bit >> 8 : bit);
  unsigned char value = 0;
  size_t got = 0;
  int error = messageFile_.Seek(offset);
  // The read goes through the same window as the writes, so bits set earlier are seen before they
  // reach the disk.
  if (error == 0) error = messageFile_.ReadBlock(&value, 1, &got);
  if (error != 0) {
    if (writeError_ == 0) writeError_ = error;
    return;
  }
  if (state == AttributeSwitch::kSet) {
    value |= mask;
  } else {
    value &= static_cast<unsigned char>(~mask);
  }
  WriteAt(offset, &value, 1);
}

// The text keeps its own position, so header fields may still be set between two pieces of text.
void MessageArea::WriteText(std::string_view text) {
  WriteAt(textPosition_, text.data(), text.size());
  textPosition_ += static_cast<int64_t>(text.size());
}

void MessageArea::WriteTextByte(uint8_t byte) {
  WriteAt(textPosition_, &byte, 1);
  ++textPosition_;
}

void MessageArea::AddTextLine(std::string_view text) {
  WriteText(CutText(text));
  WriteTextByte(kLineEnd);
}

int MessageArea::WriteMessage() {
  // Tells a failed start, whose error is returned, from a call with no message started, which
  // gives EBADF.
  if (!newMessagePending_) return writeError_ != 0 ? writeError_ : EBADF;
  WriteTextByte(0);
  // Closing writes back the last window, so a full disk may show only here, before the message
  // gets its number.
  if (writeError_ == 0) writeError_ = messageFile_.Close();
  if (writeError_ != 0) {
    DiscardPending();
    return writeError_;
  }

  int error = 0;
  for (int attempt = 0; attempt < kNumberAttempts; ++attempt) {
    const int number = NextFreeNumber(usedNumbers_, highestNumber_);
    if (number == 0) {
      error = ENOSPC;
      break;
    }
    // A mailer reading the directory sees "7.MSG" and "7.msg" as the same
    // message, so a name taken in any letter case is taken.  The scan
    // counted every spelling; of those that appeared since, the rename
    // refuses the lower-case one and one lookup finds the upper-case one,
    // instead of reading the whole directory again.
    const std::string target = MessageFileName(areaPath_, number);
    error = TakenInAnotherCase(files_, areaPath_, number)
                ? EEXIST
                : files_.RenameNoReplace(messageFileName_, target);
    if (error == 0) {
      usedNumbers_.set(static_cast<size_t>(number));
      highestNumber_ = number;
      messageNumber_ = number;
      newMessagePending_ = false;
      return 0;
    }
    // Another number would not cure any other error.
    if (error != EEXIST) break;
    // Another program took the number since the last scan.
    usedNumbers_ = ScanMessageNumbers(files_, areaPath_);
    // Marked even if the scan does not list it, so the next attempt cannot pick the refused number
    // again.
    usedNumbers_.set(static_cast<size_t>(number));
    highestNumber_ = HighestNumber(usedNumbers_);
  }
  // Reached with no number left, a rename error or all attempts used up; the last error is
  // returned.
  DiscardPending();
  return error;
}

}  // namespace tess
