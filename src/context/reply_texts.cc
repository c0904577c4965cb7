/*
 * Builds the default reply table and finds its entries by ERRMSG character or by error bit. Two
 * sources feed it: the fixed entries here and the rows of kErrorCodes, where row k belongs to
 * entry 2 + k. Filling and lookup both go through these two tables, and checks at compile time
 * keep their characters apart and their sizes in step with the table.
 */
#include "context/reply_texts.h"

#include <iterator>
#include <string_view>

namespace tess {

namespace {

// The entries that name no error code; the error codes' own are rows of
// kErrorCodes.
struct FixedEntry {
  ReplyText entry;
  char errmsgCode;
  Localized text;
};
constexpr FixedEntry kFixedEntries[] = {
    {kReplyAccepted,
     '0',
     {"Your pointlist update has been processed without errors - thank you !",
      "Dein Pointlist-Segment wurde fehlerfrei verarbeitet - danke !"}},
    {kReplyErrorLead,
     '1',
     {"Error in pointlist update :", "Fehler im Pointlist-Segment :"}},
    {kReplyPleaseCheck,
     'D',
     {"Please check your update and send it again - thank you !",
      "Bitte ueberpruefe Dein Segment und schicke es mir erneut - danke !"}},
    {kReplyInfoFrame,
     'E',
     {"------------------------------ Please note ! "
      "------------------------------",
      "---------------------------- Bitte beachten ! "
      "-----------------------------"}},
    {kReplyReminder,
     'F',
     {"Your pointlist segment %f was last accepted on %d, %a days ago.",
      "Dein Pointlist-Segment %f wurde zuletzt am %d angenommen, vor %a "
      "Tagen."}},
    {kReplyReminderAsk,
     'G',
     {"If it is still current, please send it again - thank you !",
      "Wenn es noch aktuell ist, schicke es mir bitte erneut - danke !"}},
};

// Compares each fixed character with those of the error codes and of the other fixed entries; the
// address test keeps an entry from clashing with itself. A shared character would let
// ReplyEntryOfCode reach only the first of the two.
constexpr bool FixedCodesAreFree() {
  for (const FixedEntry& fixed : kFixedEntries) {
    for (const ErrorCode& code : kErrorCodes) {
      if (code.errmsgCode == fixed.errmsgCode) return false;
    }
    for (const FixedEntry& other : kFixedEntries) {
      if (&other != &fixed && other.errmsgCode == fixed.errmsgCode) {
        return false;
      }
    }
  }
  return true;
}
static_assert(FixedCodesAreFree(), "two entries share an ERRMSG character");
// A reply text added to the enum without a row here stops the build instead of staying empty.
static_assert(std::size(kFixedEntries) + kErrorBitCount == kReplyTextCount);

constexpr std::string_view kNoErrorName = "Kein Fehler";

}  // namespace

ReplyTexts LoadDefaultReplyTexts() {
  ReplyTexts texts;
  for (Language language : {Language::kEnglish, Language::kGerman}) {
    auto& entries = texts.texts[static_cast<int>(language)];
    for (const FixedEntry& fixed : kFixedEntries) {
      // The row names its own slot, so the order of the fixed rows does not matter; for the error
      // codes below it does.
      entries[fixed.entry] = std::string(fixed.text.Pick(language));
    }
    for (int k = 0; k < kErrorBitCount; ++k) {
      entries[kReplyFirstErrorCode + k] =
          std::string(kErrorCodes[k].text.Pick(language));
    }
  }
  return texts;
}

// Compares the character as it is, without changing its case. '1' gives entry 1, and 'D' the entry
// after the last error code.
int ReplyEntryOfCode(char code) {
  for (const FixedEntry& fixed : kFixedEntries) {
    if (fixed.errmsgCode == code) return fixed.entry;
  }
  for (int k = 0; k < kErrorBitCount; ++k) {
    if (kErrorCodes[k].errmsgCode == code) return kReplyFirstErrorCode + k;
  }
  return -1;
}

std::string ErrorName(ErrorSet errors, const ReplyTexts& texts,
                      Language language) {
  // Goes down from the highest bit and stops at the first one set: with rows 0 and 3 both set, the
  // text of row 3 is returned. It comes from `texts`, so a replaced text shows here too.
  for (int k = kErrorBitCount - 1; k >= 0; --k) {
    if ((errors & kErrorCodes[k].bit) != 0) {
      return texts.Error(language, kErrorCodes[k].bit);
    }
  }
  return std::string(kNoErrorName);
}

}  // namespace tess
