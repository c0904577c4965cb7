/*
 * Reduces an error set to one text by scanning from the highest bit down, so a set holding ER#04
 * and ER#07 gives the ER#07 text.
 */
#include "update/segment.h"

namespace tess {

namespace {
constexpr std::string_view kNoErrorName = "Kein Fehler";
}  // namespace

std::string ErrorName(ErrorSet errors, const ReplyTexts& texts,
                      Language language) {
  for (int bit = kErrorBitCount - 1; bit >= 0; --bit) {
    if (errors & (1u << bit)) {
      return texts.Get(language, kReplyFirstErrorCode + bit);
    }
  }
  return std::string(kNoErrorName);
}

}  // namespace tess
