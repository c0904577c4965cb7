// The region at a glance (-S): where each boss stands between compiles.
// One row per HOST and REGION source, in configuration order (DATA lines
// make none), then one line of totals, on the console alone.  Nothing is
// written, moved or deleted.
//
//   column      English   German       what
//   fakenet     Fake      Fake         the source's fakenet number
//   file        File      Datei        its file name as configured
//   boss        Boss      Boss         zone:net/node: a REGION source's
//                                      address, else the stored copy's
//                                      first host line; "-" when unknown
//   date        Stored    Stand        modification date of the stored copy
//                                      in UPDATE ("05 Jun 1998"), or
//                                      "never sent" when there is none and
//                                      nothing waits in WASTE either, "none"
//                                      when only a rejected copy is there,
//                                      "unreadable" when it cannot be read
//   age         Days      Tage         whole days since that date, directly
//                                      followed by "*" when STALEDAYS calls
//                                      it stale (segment/stored_segment.h)
//   points      Pts       Pkt          point lines of the stored copy
//   rejected    Rejected  Abgelehnt    date of the copy waiting in WASTE,
//                                      "-" when none
//   standing    Nodelist  Nodeliste    the boss in the newest nodelist:
//                                      listed, Down, not listed, not sure
//                                      (a nodelist cut short that misses
//                                      the boss), no nodelist; "-" when the
//                                      boss is unknown
//   reminded    Reminded  Erinnert     only with REMIND TRUE: the day of
//                                      the last reminder in the reminder
//                                      record (compile/reminder_record.h),
//                                      "no route" when none could go, "-"
//                                      when none was sent, "?" when the
//                                      record cannot be trusted
//
// Columns are one blank apart and as wide as their widest entry or
// heading (the stale mark's takes no room when nothing is stale); nothing
// is cut, so a name or address wider than usual widens
// its column for every row.  With fakenets of up to 5 digits, 8.3 file
// names and addresses of up to 11 characters a row stays within 79
// characters, in both languages; REMIND's column adds 12 to that.  Numbers
// stand right-aligned, texts left-aligned; no row ends in a blank.
//
// The totals line: sources, stored copies, points, rejected copies
// waiting, bosses not listed or Down, stale copies.

#ifndef TESSLINE_RUN_REGION_OVERVIEW_H_
#define TESSLINE_RUN_REGION_OVERVIEW_H_

#include "context/context.h"
#include "nodelist/newest_nodelist.h"

namespace tess {

// Writes the overview to the console, in the language in force.  The
// bosses are looked up in `nodelist`, the run's; what it says of itself
// (a nodelist passed over or cut short) goes through the context's log
// before the table.  Stored copies are looked for in any letter case.
void ShowRegionOverview(const Context& context, NewestNodelist& nodelist);

}  // namespace tess

#endif  // TESSLINE_RUN_REGION_OVERVIEW_H_
