// The netmail that a run writes itself: the replies to updates and the
// lists it submits.  Each is the next numbered message of the netmail
// directory, from the own address and the program's name, private and
// local (kill/sent with KILLSENT), opened by the INTL, FMPT, TOPT, MSGID and
// PID lines.  One writer serves a whole run, or one phase of it: the area
// is read once, at the first message, and the MSGID serials are taken at
// the first message and given back when the writer goes.  The serials are
// the writer's own, or the run's when it passes them in: a later phase then
// goes on in the block an earlier one claimed, even where that block could
// not be given back (a full disk), rather than wait for the clock to pass
// a claim of its own run.

#ifndef TESSLINE_MSGAREA_NETMAIL_WRITER_H_
#define TESSLINE_MSGAREA_NETMAIL_WRITER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "context/context.h"
#include "msgarea/message_area.h"
#include "msgarea/message_serial.h"
#include "msgarea/stored_message.h"
#include "util/language.h"
#include "util/net_address.h"

namespace tess {

// The program's name in the PID and tear lines.
inline constexpr std::string_view kProductName = "Tessaline+";
// The lines every message the run writes itself carries, and the log line
// of one stored ("Writing " directory number ".MSG").
inline constexpr std::string_view kMsgidKludge = "\001MSGID: ";
inline constexpr std::string_view kPidKludge = "\001PID: ";
inline constexpr std::string_view kTearLine = "--- ";
inline constexpr std::string_view kWriting = "Writing ";
inline constexpr std::string_view kWrittenExtension = ".MSG";

// The MSGID serials of a run as its settings give them: the store of the
// own address in the netmail directory, a store held by another run waited
// for a minute, or for the -W time when that is longer.
MessageSerials RunSerials(const Context& context);
// The next serial; the first time the store turns out unusable, a "! "
// line says why.
uint32_t NextSerial(const Context& context, MessageSerials& serials);
// Finish, with a "! " line when the serials could not be given back.
void FinishSerials(const Context& context, MessageSerials& serials);

class NetmailWriter {
 public:
  // `netmailNumbers`, when given, are the numbers of the messages in the
  // netmail directory as the run has just read it
  // (MessageNumbersOfNames): the area takes them instead of reading the
  // directory again.
  // `runSerials`, when given, outlive the writer; Finish is called on them
  // when it goes.
  explicit NetmailWriter(
      const Context& context,
      std::optional<MessageNumberSet> netmailNumbers = std::nullopt,
      MessageSerials* runSerials = nullptr);
  // Gives the serials back (a "! " line when that fails) and closes the
  // area.
  ~NetmailWriter();

  // Starts a message to `to`, named `toName`, about `subject` (cut to the
  // header's width), with the header and the control lines above; a
  // message started and not stored is dropped first.  The caller adds the
  // text and attributes to area() and ends with Store or Drop.
  void Start(const NetAddress& to, std::string_view toName,
             std::string_view subject);
  MessageArea& area() { return *area_; }
  // The tear line, then stores the message and logs "Writing <dir><n>.MSG";
  // when it cannot be stored, a "! " line of `notWritten`, the directory
  // and the reason (nothing is then left in the directory).  True when
  // stored.
  bool Store(const Localized& notWritten);
  // Drops the started message; nothing is stored or logged.
  void Drop();

 private:
  const Context& context_;
  std::unique_ptr<MessageArea> area_;
  bool started_ = false;  // a message was started and not stored
  std::optional<MessageSerials> ownSerials_;
  MessageSerials& serials_;
  // Until the area is made: the numbers the run found in its directory.
  std::optional<MessageNumberSet> netmailNumbers_;
};

}  // namespace tess

#endif  // TESSLINE_MSGAREA_NETMAIL_WRITER_H_
