// The nodelist as the update checks meet it: the run's newest nodelist
// (nodelist/newest_nodelist.h), read once per run when it is first wanted,
// by the first boss looked up or by the compile, and the comparison of a
// boss's line 1 with the boss's entry.

#ifndef TESSLINE_UPDATE_NODELIST_LOOKUP_H_
#define TESSLINE_UPDATE_NODELIST_LOOKUP_H_

#include <string>
#include <string_view>

#include "context/context.h"
#include "context/error_codes.h"
#include "nodelist/newest_nodelist.h"
#include "nodelist/nodelist_index.h"
#include "util/net_address.h"

namespace tess {

struct NodelistComparison {
  ErrorSet errors = 0;
  // With ER#08: the boss as the nodelist lists it, address, sysop and
  // phone ("2:240/100 Anna_Boss 49-30-1234567").
  std::string listedAs;
  // The nodelist is cut short (NewestNodelist::complete()) and the boss is
  // missing from it, or listed differently on its last line (which may
  // itself be cut): the boss cannot be answered before a whole nodelist
  // comes.  `errors` is then empty.
  bool undecided = false;
};

// The nodelist of one run as the update checks look bosses up in it.
class NodelistLookup {
 public:
  // Looks bosses up in `nodelist`, the run's, which must outlive this
  // object.
  NodelistLookup(const Context& context, NewestNodelist& nodelist);

  // The entry line of the system (nodelist_index.h for the lookup), its
  // control characters replaced (ReplaceControlCharacters); valid until the
  // next lookup.  nullptr when it is not listed or no nodelist can be read.
  const std::string* FindEntry(const NetAddress& address);

  // Compares line 1 of an update with the nodelist: empty when the boss
  // is listed and its entry's sysop field equals `sysopName` and its phone
  // field equals `phone`, character for character; ER#08 when the boss is
  // listed but a field differs; ER#09 when the boss is not listed; ER#12
  // alone when no nodelist can be read.  Logs "Comparing with nodelist."
  // when a nodelist is there, and "OK." for the empty result.  From a
  // nodelist that is not complete, ER#09 and ER#08 of its last line are
  // `undecided` instead, with a "! " line.
  NodelistComparison CompareWithNodelist(const NetAddress& boss,
                                         std::string_view sysopName,
                                         std::string_view phone);

  // The error of reading a nodelist file that is there, logged once; 0
  // when it was read, or when there is none (which is the bosses' ER#12).
  // An update checked against an unread nodelist is kept for the next run:
  // the fault is this system's, not the boss's.  So is an `undecided` one.
  int readError() const { return readError_; }

 private:
  const NodelistIndex* Load();
  // The entry found, its control characters replaced, in entry_.
  const std::string* Cleaned(const std::string_view* entry);
  // Logs why the boss cannot be answered yet.
  NodelistComparison Undecided(const NetAddress& boss) const;

  const Context& context_;
  NewestNodelist& nodelist_;
  bool loaded_ = false;
  int readError_ = 0;
  std::string entry_;  // the last entry found, control characters replaced
};

}  // namespace tess

#endif  // TESSLINE_UPDATE_NODELIST_LOOKUP_H_
