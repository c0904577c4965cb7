// A boss's pointlist segment as the update processing holds it: one
// SegmentLine (segment/segment_line.h) per recognised line of the update
// file, and the error codes found in each line as bits of an ErrorSet.

#ifndef TESSLINE_UPDATE_SEGMENT_H_
#define TESSLINE_UPDATE_SEGMENT_H_

#include <cstdint>
#include <string>

#include "core/language.h"
#include "core/reply_texts.h"
#include "segment/segment_line.h"

namespace tess {

inline constexpr size_t kMaxSegmentLines = 500;

// "Kein Fehler" for the empty set (in both languages); otherwise the reply
// text of the highest bit, in `language`.
std::string ErrorName(ErrorSet errors, const ReplyTexts& texts,
                      Language language);

}  // namespace tess

#endif  // TESSLINE_UPDATE_SEGMENT_H_
