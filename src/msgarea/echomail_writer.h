// The echomail a run writes itself: the announcement of the lists, one
// message in a *.MSG echo area as a tosser expects to find a message
// written there, before it exports it.  From the program's name and the
// own address, local and not private, with no INTL, FMPT or TOPT line (an
// echo area has no addressee's address); the text is opened by the MSGID
// and PID lines and closed by the tear line and the origin line, whose
// address in brackets is the own address:
//
//   "\x01MSGID: " own address + " " + serial    (as the netmail's)
//   "\x01PID: Tessaline+ " + version tag
//   ... the caller's lines ...
//   "--- Tessaline+ " + version tag
//   " * Origin: Tessaline+ " + version tag + " (" + own address + ")"
//
// The tosser adds the AREA line, SEEN-BY and PATH when it exports it.  The
// MSGID serials come from the same store as the netmail's (message_serial.h),
// so no serial of the own address repeats across both.

#ifndef TESSLINE_MSGAREA_ECHOMAIL_WRITER_H_
#define TESSLINE_MSGAREA_ECHOMAIL_WRITER_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "context/context.h"
#include "msgarea/message_area.h"
#include "msgarea/message_serial.h"
#include "util/language.h"

namespace tess {

class EchomailWriter {
 public:
  // The serials are the run's `runSerials` when given (netmail_writer.h),
  // else kept in `serialDir`: the netmail directory when one is set.
  EchomailWriter(const Context& context, const std::string& serialDir,
                 MessageSerials* runSerials = nullptr);
  // Gives the serials back (a "! " line when that fails).
  ~EchomailWriter();

  // Starts a message in the area `directory` (ending in "/") to `toName`
  // about `subject` (cut to the header's width), with the header and the
  // control lines above.  The caller adds the text to area() and ends with
  // Store.
  void Start(const std::string& directory, std::string_view toName,
             std::string_view subject);
  MessageArea& area() { return *area_; }
  // The tear and origin lines, then stores the message and logs "Writing
  // <dir><n>.MSG"; when it cannot be stored, a "! " line of `notWritten`,
  // the directory and the reason.  True when stored.
  bool Store(const Localized& notWritten);

 private:
  const Context& context_;
  std::optional<MessageSerials> ownSerials_;
  MessageSerials& serials_;
  std::unique_ptr<MessageArea> area_;
  std::string directory_;
};

}  // namespace tess

#endif  // TESSLINE_MSGAREA_ECHOMAIL_WRITER_H_
