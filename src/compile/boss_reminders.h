// Reminders to the bosses of stale segments (REMIND TRUE with STALEDAYS
// n): when a compile finds a stored segment more than n days old, its boss
// gets one netmail, written as the replies are (netmail_writer.h), to the
// sysop name of the copy's first host or region line ("SysOp" when it
// names none), with the reminder texts of the reply table (ERRMSG codes F
// and G) and no crash attribute.
//
// What was sent is kept in the reminder record (reminder_record.h), and
// these rules keep a boss from being reminded more than once a period:
//
// - A boss is reminded again only when more than n days have passed since
//   the day of its last reminder; a segment that is no longer stale (a new
//   update was accepted) or no longer stored loses its entry, which ends
//   the reminders.
// - Each message is followed at once by the record of it, so a run killed
//   between the two sends at most that one reminder again.  Before the
//   first message of a run the record is written as it stands: when it
//   cannot be, no reminder goes out (each one would go again every
//   compile).  A record that cannot be trusted (reminder_record.h) sends
//   none either, with its "! " line at every compile.
// - A reminder day after today (the clock was set back) counts as today
//   and is written so: nothing goes out until n days after it.
// - Sources go in configuration order, each file once, however many.
// - A boss that is not in the nodelist (a complete one), is listed Down,
//   or is not named by its copy has no route: nothing is sent, and one "! "
//   line says so; it is not repeated while the record keeps its NOROUTE
//   entry.  Without a nodelist, or one cut short, the reminder goes out.

#ifndef TESSLINE_COMPILE_BOSS_REMINDERS_H_
#define TESSLINE_COMPILE_BOSS_REMINDERS_H_

#include "context/context.h"
#include "msgarea/message_serial.h"
#include "nodelist/newest_nodelist.h"

namespace tess {

// Sends the reminders due; nothing without REMIND TRUE.  With REMIND and
// no STALEDAYS or no NETMAIL, a "! " line says that none are sent.
// Reports only through the log.  `runSerials`, when given, are the run's
// MSGID serials (netmail_writer.h).
void RemindStaleBosses(const Context& context, NewestNodelist& nodelist,
                       MessageSerials* runSerials = nullptr);

}  // namespace tess

#endif  // TESSLINE_COMPILE_BOSS_REMINDERS_H_
