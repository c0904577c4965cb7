#include "segment/stored_segment.h"

#include "core/text.h"
#include "segment/segment_line.h"

namespace tess {

StoredLineKind ClassifyStoredLine(std::string_view line) {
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
    default:
      return StoredLineKind::kDropped;
  }
}

}  // namespace tess
