// The table of reply and error texts: 15 entries in English and German.
// Entry 0 thanks for a clean update, 1 opens an error block, 2..12 name the
// error codes ER#02..ER#12 (bit 2^k has entry k + 2), 13 asks for a new
// update, 14 frames the info file.  The configuration may replace entries.

#ifndef TESSLINE_CORE_REPLY_TEXTS_H_
#define TESSLINE_CORE_REPLY_TEXTS_H_

#include <array>
#include <string>

#include "core/language.h"

namespace tess {

inline constexpr int kReplyTextCount = 15;

enum ReplyText : int {
  kReplyAccepted = 0,
  kReplyErrorLead = 1,
  kReplyFirstErrorCode = 2,  // ER#02; entries 2..12 name the error codes
  kReplyPleaseCheck = 13,
  kReplyInfoFrame = 14,
};

struct ReplyTexts {
  // texts[language][entry]
  std::array<std::array<std::string, kReplyTextCount>, 2> texts;

  const std::string& Get(Language language, int entry) const {
    return texts[static_cast<int>(language)][entry];
  }
};

// The built-in texts of both languages.
ReplyTexts LoadDefaultReplyTexts();

}  // namespace tess

#endif  // TESSLINE_CORE_REPLY_TEXTS_H_
