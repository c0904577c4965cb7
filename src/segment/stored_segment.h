// The stored copy of a segment: what the update processing writes into the
// UPDATE directory (accepted) or the WASTE directory (rejected), and what
// the compiler reads back from the UPDATE directory.  Text lines ended by
// CR LF, each cut to 255 characters.
//
//   lines                           when
//   ";"                             the update carries a password
//   "; password " + password
//   ";"
//   then for each segment line, in file order:
//   ";"                             a host line other than the first line
//   [";E "] + FormatSegmentLine     always; ";E " when the line has errors
//                                   or stands under a rejected host line
//   ";E  -- " + error name + " --"  behind every ";E " line
//
// Reading a stored copy back, each line is classified by how it begins,
// letter case counting (the copy was written in the table's spellings):
//
//   begins with             kind
//   ";E"                    kErrorComment: a faulty line commented out, or
//                           the line that names its error
//   ",", "Point,", "Pvt,",  kPoint
//   "Hold,", "Down,"
//   "Host,"                 kHost
//   "Region,"               kRegion
//   anything else           kDropped: separators, the password block,
//                           empty lines, a line that begins with a blank

#ifndef TESSLINE_SEGMENT_STORED_SEGMENT_H_
#define TESSLINE_SEGMENT_STORED_SEGMENT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "context/settings.h"

namespace tess {

inline constexpr std::string_view kStoredSeparator = ";";
inline constexpr std::string_view kStoredPasswordLead = "; password ";
inline constexpr std::string_view kErrorMarker = ";E ";
inline constexpr std::string_view kMarkedLineStart = ";E";
inline constexpr std::string_view kErrorNameOpen = ";E  -- ";
inline constexpr std::string_view kErrorNameClose = " --";

enum class StoredLineKind { kDropped, kErrorComment, kPoint, kHost, kRegion };

StoredLineKind ClassifyStoredLine(std::string_view line);

// The boss of a source's stored copy as the keeper names it, zone:net/node:
// a REGION source's configured address, else the net/node of the copy's
// first host line in zone `ownZone`; empty when the copy has no host line.
std::string StoredSegmentBoss(const UpdateSource& source,
                              std::string_view ownZone,
                              const std::vector<std::string_view>& lines);

// A stored copy `ageDays` old (core/dates.h DaysBetween its modification
// and today) is stale when STALEDAYS (`staleDays`) is set and the age
// exceeds it; 0 or less never makes one stale.
inline bool IsStaleSegment(int32_t ageDays, int staleDays) {
  return staleDays > 0 && ageDays > staleDays;
}

}  // namespace tess

#endif  // TESSLINE_SEGMENT_STORED_SEGMENT_H_
