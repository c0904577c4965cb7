// The netmail answer to an update: "Notification of submit", stored as the
// next numbered message of the netmail directory.  It tells the boss that
// the update was processed without errors, or lists every faulty line as
// it was stored with the texts of its errors; with -I it carries the
// keeper's info file.  The message is built in two halves around the
// stored copy of the segment: Start writes the header and the control
// lines, AddErrorBlock one block per faulty line, Finish the closing part,
// the store and the log line.

#ifndef TESSLINE_UPDATE_NOTIFICATION_H_
#define TESSLINE_UPDATE_NOTIFICATION_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/context.h"
#include "msgarea/message_serial.h"
#include "msgarea/netmail_writer.h"
#include "msgarea/stored_message.h"
#include "update/reply.h"

namespace tess {

// The info file, looked for in the home directory ignoring letter case.
inline constexpr std::string_view kInfoFileName = "tesslin.not";

class NotificationReply : public Reply {
 public:
  // `netmailNumbers`, when given, are the numbers of the messages in the
  // netmail directory as the run has just read it (netmail_writer.h).
  // `runSerials`, when given, are the run's MSGID serials (netmail_writer.h).
  explicit NotificationReply(
      const Context& context,
      std::optional<MessageNumberSet> netmailNumbers = std::nullopt,
      MessageSerials* runSerials = nullptr);
  ~NotificationReply() override;

  // Opens the netmail area and writes the header (from the own address
  // and the program's name to the boss's sysop, "_" read as blanks, and
  // "SysOp" when the name is empty; private and local, kill/sent with
  // KILLSENT) and the INTL, FMPT, TOPT, MSGID and PID lines.  A reply
  // started and not finished is dropped first.
  void Start(const NetAddress& boss, std::string_view sysopName) override;
  // The lead text, the host line above a point line, the stored line and
  // the texts of its errors.
  void AddErrorBlock(std::string_view storedText, SegmentLineKind kind,
                     ErrorSet errors, std::string_view hostLineText) override;
  // "Nodelist: " and the entry, then an empty line.
  void AddListedEntry(std::string_view listedAs) override;
  // A heading, the lines, how many more there were, the please-check text.
  void AddLeftOutLines(const std::vector<std::string>& lines,
                       size_t count) override;
  // The success text when no line had errors, the info file with -I, the
  // tear line; stores the message and logs "Writing <dir><n>.MSG", or a
  // warning naming the directory and the reason when it could not be
  // stored (nothing is then left in the directory).  With ERRCRASH a reply
  // that reports errors goes crash.
  bool Finish(bool anyErrors) override;
  // Drops the started reply; nothing is stored or logged.
  void Abandon() override;

 private:
  // The texts of an error set (entry per bit, then the please-check text),
  // or the success text for the empty set; each followed by an empty line.
  void AddResultTexts(ErrorSet errors);
  void AddInfoFile();

  const Context& context_;
  // Kept for the whole run: its serials are given back when the reply
  // goes, after the last reply of the run.
  NetmailWriter netmail_;
  bool started_ = false;  // a reply was started and not finished
};

}  // namespace tess

#endif  // TESSLINE_UPDATE_NOTIFICATION_H_
