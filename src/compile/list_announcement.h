// The weekly announcement of the lists (ANNOUNCE lines): after a compile
// that published at least one list, one echomail message goes into the
// *.MSG echo area of every ANNOUNCE line (msgarea/echomail_writer.h), to
// the line's to-name.  Its subject is the list's header title ("<NAME>
// Pointlist for <date> -- Day number <ddd>", list_header.h), the date
// without its weekday when the title would not fit; its text,
// every line within 79 characters:
//
//   the published files: each list published in this run, its archive
//   packed in this run, the day's pointdiff and its archive when there, with
//   size in bytes and CRC-32 (as file echoes give it, 8 hex digits)
//   the figures of each published list: bosses and points, and against the
//   previous list (the one the pointdiffs start from) its bosses and points
//   and the points added, removed and changed
//   the sources whose stored segment was accepted in the last 7 days, the
//   bosses not in the nodelist or listed Down, and the stale segments
//   (STALEDAYS), each a list of "<file> <boss>" or "-" when none
//
// A list held back is not named, and a compile that published none
// announces nothing.  What was announced is kept in the announcement
// record (TESSLIN.ANN in the home directory), one line per
// echo area, rewritten whole and renamed into place:
//
//   YYYY-MM-DD " " CRC-32 of the 3D list " " CRC-32 of the 4D list " " dir
//
// the publication day, "-" for a list not published.  A second compile of
// the same publication day announces again only when a list differs from
// the one announced; that announcement is a whole one, its subject led by
// "Corrected: " and its text by a line that says it replaces the earlier
// one.  An echo area that is missing, is the NETMAIL directory or cannot
// be written gets a "! " line and keeps its old entry, so the next compile
// announces there.

#ifndef TESSLINE_COMPILE_LIST_ANNOUNCEMENT_H_
#define TESSLINE_COMPILE_LIST_ANNOUNCEMENT_H_

#include <string_view>

#include "compile/published_lists.h"
#include "context/context.h"
#include "msgarea/message_serial.h"
#include "nodelist/newest_nodelist.h"

namespace tess {

inline constexpr std::string_view kAnnouncementRecordName = "TESSLIN.ANN";

// Writes the announcements the ANNOUNCE lines ask for; nothing without
// them.  Reports only through the log.  `runSerials`, when given, are the
// run's MSGID serials (netmail_writer.h); they serve when there is a
// netmail directory.
void AnnounceLists(const Context& context, const PublishedLists& published,
                   NewestNodelist& nodelist,
                   MessageSerials* runSerials = nullptr);

}  // namespace tess

#endif  // TESSLINE_COMPILE_LIST_ANNOUNCEMENT_H_
