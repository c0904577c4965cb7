// The checks of an update: line 1 (the host or region line that names the
// boss) against the configuration and the nodelist, then, only when line 1
// passes, every later line.  Only line 1 decides whether the update is
// accepted; errors of later lines mark those lines only.  Every error found
// is one bit of the line's `errors` and, but for the speed of a point with
// its own BBS, one "- " log line at once.
//
// Line 1, in this order: ER#02 password, ER#03 not a host or region line,
// ER#04 fakenet number (1..99999999 and the source's), ER#05 the boss's
// <net>/<node> (HOST sources), ER#06 phone, ER#07 speed, then the nodelist
// comparison (ER#08, ER#09, ER#12).
//
// A segment in the 4D form from a HOST source: its "Boss,<zone>:<net>/
// <node>" line 1 becomes the host line a boss sending the 3D form would
// have written, "Host,<fakenet>,<net>/<node>" and the location, sysop,
// phone, speed and flags of the boss's nodelist entry (all empty when it
// is not listed); the boss is that address (zone OwnZone when it has
// none), ER#05 when its zone is not OwnZone.  Then line 1 is checked as
// usual, but a boss that is not listed gets ER#09 without the phone and
// speed checks of fields it never wrote.  From a REGION source a Boss line
// is not a host or region line (ER#03).
//
// A boss address with net 0 names nobody: the reply then goes to zone
// OwnZone with the own net and node, to "SysOp".
//
// Later lines: host lines get ER#04 (range only), ER#05 (no "/", HOST
// sources), ER#06, ER#07; region lines nothing; point lines ER#10 (point
// number 1..65535, or a number already used under the same host or region
// line), then, with "CM" in their flags (a BBS of their own),
// ER#11 for the phone and ER#07 for the speed; point lines without "CM" get
// the phone ("-unpublished-" or the host's), the speed of the host or
// region line above them and the flags "MO".
//
// Phone rule: hyphens and digits only, or "-Unpublished-" in any letter
// case; empty passes.  Speed rule: one of
// the configured speeds exactly; empty fails.

#ifndef TESSLINE_UPDATE_SEGMENT_CHECKS_H_
#define TESSLINE_UPDATE_SEGMENT_CHECKS_H_

#include <string>
#include <string_view>
#include <vector>

#include "context/context.h"
#include "context/settings.h"
#include "update/nodelist_lookup.h"
#include "update/update_file.h"
#include "util/net_address.h"

namespace tess {

// Whom the reply addresses: the sysop of line 1, or the keeper's own
// system ("SysOp") when the update names no usable boss.
enum class ReplyTarget { kBossSysop, kOwnSysop };

struct SegmentCheck {
  // The boss of the update, the reply's destination.
  NetAddress boss;
  ReplyTarget replyTarget = ReplyTarget::kBossSysop;
  // With ER#08: the boss as the nodelist lists it, for the reply.
  std::string listedAs;
  // Line 1's errors.  For an update without any recognised line, the
  // errors of its missing host entry (ER#03, and ER#02 when the password
  // is wrong).  The update is accepted exactly when this is empty.
  ErrorSet firstLineErrors = 0;
  // The nodelist, being cut short, could not decide on the boss
  // (NodelistComparison::undecided): nothing is to be answered or stored.
  bool undecided = false;

  bool accepted() const { return firstLineErrors == 0; }
};

// Fills the `errors` of update->lines and rewrites the point lines without
// a BBS of their own, as described above.  An update without recognised
// lines is rejected with ER#03 and addressed to the source's boss: the
// REGION source's boss address, or for a HOST source zone OwnZone with the
// own net and node ("SysOp").
SegmentCheck CheckSegment(const Context& context, const UpdateSource& source,
                          UpdateFile* update, NodelistLookup& nodelist);

// The phone rule and the speed rule.
bool IsValidPhone(std::string_view phone);
bool IsValidSpeed(std::string_view speed,
                  const std::vector<std::string>& speedList);

}  // namespace tess

#endif  // TESSLINE_UPDATE_SEGMENT_CHECKS_H_
