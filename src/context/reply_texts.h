// The table of reply texts in English and German, as the configuration
// leaves them: entry 0 thanks for a clean update, 1 opens an error block,
// then one entry per error code in bit order (core/error_codes.h, which
// owns those texts and their ERRMSG codes), then the request to send the
// update again, the frame of the info file and the two texts of a
// reminder.  An ERRMSG line of the
// configuration replaces one entry, named by its code character.

#ifndef TESSLINE_CONTEXT_REPLY_TEXTS_H_
#define TESSLINE_CONTEXT_REPLY_TEXTS_H_

#include <array>
#include <string>

#include "context/error_codes.h"
#include "util/language.h"

namespace tess {

enum ReplyText : int {
  kReplyAccepted = 0,
  kReplyErrorLead = 1,
  kReplyFirstErrorCode = 2,  // the row k of kErrorCodes has entry 2 + k
  kReplyPleaseCheck = kReplyFirstErrorCode + kErrorBitCount,
  kReplyInfoFrame = kReplyPleaseCheck + 1,
  // The reminder to a boss whose segment is stale (REMIND), with "%f" for
  // the file name, "%d" for the day it was last accepted and "%a" for its
  // age in days; then the request to send it again.
  kReplyReminder = kReplyInfoFrame + 1,
  kReplyReminderAsk = kReplyReminder + 1,
};
inline constexpr int kReplyTextCount = kReplyReminderAsk + 1;

struct ReplyTexts {
  // texts[language][entry]
  std::array<std::array<std::string, kReplyTextCount>, 2> texts;

  const std::string& Get(Language language, int entry) const {
    return texts[static_cast<int>(language)][entry];
  }
  // The text of one error code.
  const std::string& Error(Language language, ErrorBit bit) const {
    return Get(language, kReplyFirstErrorCode + ErrorIndex(bit));
  }
};

// The built-in texts of both languages.
ReplyTexts LoadDefaultReplyTexts();

// The entry an ERRMSG code character (upper case) replaces; -1 for a
// character that names none.
int ReplyEntryOfCode(char code);

// The name of a line's errors in a stored copy: the text of the highest
// bit, in `language`; "Kein Fehler" (in both languages) for the empty set.
std::string ErrorName(ErrorSet errors, const ReplyTexts& texts,
                      Language language);

}  // namespace tess

#endif  // TESSLINE_CONTEXT_REPLY_TEXTS_H_
