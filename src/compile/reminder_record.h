// The reminder record: what REMIND has sent to the bosses of stale
// segments, kept across runs in TESSLIN.RMD in the home directory.  A
// text file of the program's making, lines ended by CR LF, rewritten
// whole under a temporary name and renamed over the old one:
//
//   line                                   meaning
//   "; " + anything                        a comment, passed over
//   FILE " " BOSS " " YYYY-MM-DD " SENT"   a reminder about the source's
//                                          stored copy FILE (as configured,
//                                          compared in any letter case) went
//                                          to BOSS (zone:net/node[.point],
//                                          "-" when unknown) on that day
//   FILE " " BOSS " " YYYY-MM-DD " NOROUTE"  no reminder could go: the boss
//                                          is not in the nodelist, Down, or
//                                          the copy names none; said once
//
// One entry per file, in the order the entries were made.  Any other line makes
// the record damaged: it is then not trusted (nor rewritten), so that a record
// that lost its entries never sends the reminders it holds again.

#ifndef TESSLINE_COMPILE_REMINDER_RECORD_H_
#define TESSLINE_COMPILE_REMINDER_RECORD_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/context.h"
#include "platform/env.h"

namespace tess {

inline constexpr std::string_view kReminderRecordName = "TESSLIN.RMD";

enum class ReminderKind { kSent, kNoRoute };

struct ReminderEntry {
  std::string fileName;  // as configured
  std::string boss;      // "-" when unknown
  LocalTime day;         // year, month and day only
  ReminderKind kind = ReminderKind::kSent;
};

struct ReminderRecord {
  std::vector<ReminderEntry> entries;

  // The entry of `fileName` in any letter case; nullptr when none.
  const ReminderEntry* Find(std::string_view fileName) const;
  // Puts `entry` in place of the one of its file, or adds it.
  void Put(const ReminderEntry& entry);
  // Removes the entry of `fileName`; false when there was none.
  bool Remove(std::string_view fileName);
};

// The record's path: the home directory + kReminderRecordName.
std::string ReminderRecordPath(const Settings& settings);

// Reads the record.  A missing one is an empty record.  nullopt, after a
// "! " line that names the record and why, when it is a directory, a
// symbolic link or anything but a plain file, cannot be read, or holds a
// line of no form above.
std::optional<ReminderRecord> ReadReminderRecord(const Context& context);

// Writes `record` in place of the old one, crash-safe; false, after a "! "
// line, when it cannot be written (the old record then stays as it was).
[[nodiscard]] bool WriteReminderRecord(const Context& context,
                                       const ReminderRecord& record);

// "2026-12-18", the record's form of a day.
std::string RecordDayText(const LocalTime& day);

}  // namespace tess

#endif  // TESSLINE_COMPILE_REMINDER_RECORD_H_
