/*
 * Tells what a line of a stored copy is from its start, and finds the copy's boss with that.
 * StoredSegmentBoss classifies line after line up to the first host line and splits only that one
 * into fields.
 */
#include "segment/stored_segment.h"

#include "segment/segment_line.h"
#include "util/net_address.h"
#include "util/text.h"

namespace tess {

StoredLineKind ClassifyStoredLine(std::string_view line) {
  // Tested before the keyword: ";E ,1,P" has a comma too, and its ";E " would be looked up and
  // dropped.
  if (StartsWith(line, kMarkedLineStart)) return StoredLineKind::kErrorComment;
  const size_t comma = line.find(',');
  if (comma == std::string_view::npos) return StoredLineKind::kDropped;
  const SegmentKeyword* keyword =
      FindSegmentKeyword(line.substr(0, comma), KeywordCase::kExact);
  if (keyword == nullptr) return StoredLineKind::kDropped;
  switch (keyword->kind) {
    case SegmentLineKind::kPoint:
      return StoredLineKind::kPoint;
    case SegmentLineKind::kHost:
      return StoredLineKind::kHost;
    case SegmentLineKind::kRegion:
      return StoredLineKind::kRegion;
    // Boss lines end here: the table knows their keyword, but they have no stored kind.
    default:
      return StoredLineKind::kDropped;
  }
}

std::string StoredSegmentBoss(const UpdateSource& source,
                              std::string_view ownZone,
                              const std::vector<std::string_view>& lines) {
  if (source.kind == SourceKind::kRegion) {
    return FormatAddress3D(source.bossAddress);
  }
  for (const std::string_view line : lines) {
    if (ClassifyStoredLine(line) == StoredLineKind::kHost) {
      // In zone "2", "Host,100,240/1,T" gives "2:240/1"; the 100 is the fakenet number.
      return std::string(ownZone) + ":" +
             std::string(SplitNodelistFields(line).systemName);
    }
  }
  return "";
}

}  // namespace tess
