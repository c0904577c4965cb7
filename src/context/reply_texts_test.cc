/*
 * Checks the built-in reply texts as LoadDefaultReplyTexts returns them, before a configuration
 * could replace any. One test walks the whole table for empty or overlong texts, one ties the
 * error entries to their numbers, and the others compare chosen texts and the two info frames
 * exactly. Together they notice a row that has slipped to another entry as well as a changed
 * wording.
 */
#include "context/reply_texts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tess {
namespace {

TEST(ReplyTextsTest, EveryEntryIsFilledInBothLanguages) {
  const ReplyTexts texts = LoadDefaultReplyTexts();
  for (Language language : {Language::kEnglish, Language::kGerman}) {
    // Runs over the fixed entries and the error codes alike, so a slot that the loader leaves
    // unfilled shows up as an empty text.
    for (int entry = 0; entry < kReplyTextCount; ++entry) {
      SCOPED_TRACE(std::to_string(static_cast<int>(language)) + "/" +
                   std::to_string(entry));
      EXPECT_FALSE(texts.Get(language, entry).empty());
      EXPECT_LE(texts.Get(language, entry).size(), 255u);
    }
  }
}

TEST(ReplyTextsTest, ErrorCodeEntriesFollowTheirBits) {
  const ReplyTexts texts = LoadDefaultReplyTexts();
  // Bit 2^k names ER#(k + 2) in entry k + 2, in both languages.
  for (int bit = 0; bit <= 10; ++bit) {
    char code[16];
    std::snprintf(code, sizeof code, "ER#%02d", bit + 2);
    for (Language language : {Language::kEnglish, Language::kGerman}) {
      SCOPED_TRACE(std::string(code) + " language " +
                   std::to_string(static_cast<int>(language)));
      // Only the five characters of the code are compared; the wording after it is left to the
      // next test.
      EXPECT_EQ(texts.Get(language, kReplyFirstErrorCode + bit).substr(0, 5),
                code);
    }
  }
}

TEST(ReplyTextsTest, TextsByteForByte) {
  const ReplyTexts texts = LoadDefaultReplyTexts();
  struct Case {
    Language language;
    int entry;
    std::string text;
  };
  // The plain numbers are error entries, equal to the number in their text: entry 5 holds ER#05.
  // The request to check the update is named by its constant, since its place moves with the
  // number of error codes.
  const Case cases[] = {
      {Language::kEnglish, kReplyAccepted,
       "Your pointlist update has been processed without errors - thank you "
       "!"},
      {Language::kGerman, kReplyAccepted,
       "Dein Pointlist-Segment wurde fehlerfrei verarbeitet - danke !"},
      {Language::kEnglish, kReplyErrorLead, "Error in pointlist update :"},
      {Language::kGerman, kReplyErrorLead, "Fehler im Pointlist-Segment :"},
      {Language::kEnglish, 3, "ER#03 - invalid or missing \"Host,\"-entry !"},
      {Language::kEnglish, 5,
       "ER#05 - invalid or missing node no., please use \",<net>/<node>,\" "
       "format !"},
      {Language::kGerman, 5, "ER#05 - falsche oder fehlende Nodenummer !"},
      {Language::kGerman, 8,
       "ER#08 - falsche oder fehlende SysOp-Name/Rufnummer nach "
       "Nodelist-Abgleich !"},
      {Language::kEnglish, 12, "ER#12 - nodelist not found !"},
      {Language::kEnglish, kReplyPleaseCheck,
       "Please check your update and send it again - thank you !"},
      {Language::kGerman, kReplyPleaseCheck,
       "Bitte ueberpruefe Dein Segment und schicke es mir erneut - danke !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(texts.Get(c.language, c.entry), c.text);
  }
}

// The dashes are counted out here so that a miscount in the long literals shows. English has 30 +
// 15 + 30 = 75; the German middle part takes 18, which leaves an odd 57, split into 28 and 29.
TEST(ReplyTextsTest, InfoFramesAreSeventyFiveCharacters) {
  const ReplyTexts texts = LoadDefaultReplyTexts();
  EXPECT_EQ(texts.Get(Language::kEnglish, kReplyInfoFrame),
            std::string(30, '-') + " Please note ! " + std::string(30, '-'));
  EXPECT_EQ(texts.Get(Language::kGerman, kReplyInfoFrame),
            std::string(28, '-') + " Bitte beachten ! " + std::string(29, '-'));
  EXPECT_EQ(texts.Get(Language::kEnglish, kReplyInfoFrame).size(), 75u);
  EXPECT_EQ(texts.Get(Language::kGerman, kReplyInfoFrame).size(), 75u);
}

}  // namespace
}  // namespace tess
