// Sending the compiled lists on, the FidoNet way of sending a file: for
// every SUBMIT line, each list it names goes to its address as a
// file-attach netmail of the netmail directory, written as the replies are
// (netmail_writer.h) to "SysOp", with the file's full path as the subject
// and the file-attach attribute, crash and hold as the line names them.
// DIRECT has no attribute bit in a stored message: it is the line
// "\x01FLAGS DIR" behind the control lines.  (A tosser that sends every
// file attach straight to its addressee, as crashmail does, needs none.)
//
// The file sent is the one published_lists.h's FileToSend gives.  A list
// not published in this run is not sent; a path longer than the subject
// holds, or with a blank (which ends a file name in a subject), cannot be
// attached and is not sent either.  Each is a "! " line,
// and the other lists and lines go on.

#ifndef TESSLINE_COMPILE_LIST_SUBMISSION_H_
#define TESSLINE_COMPILE_LIST_SUBMISSION_H_

#include "compile/published_lists.h"
#include "context/context.h"
#include "msgarea/message_serial.h"

namespace tess {

// Sends what settings.submissions ask for; nothing without SUBMIT lines.
// With SUBMIT lines and no NETMAIL directory, nothing is sent and a "! "
// line says why.  Reports only through the log.  `runSerials`, when given,
// are the run's MSGID serials (netmail_writer.h).
void SubmitLists(const Context& context, const PublishedLists& published,
                 MessageSerials* runSerials = nullptr);

}  // namespace tess

#endif  // TESSLINE_COMPILE_LIST_SUBMISSION_H_
