/*
 * Holds the built-in reply texts as compile-time string views and copies them into a ReplyTexts
 * whose strings the caller owns. The source table keeps the two languages of an entry side by
 * side, while ReplyTexts is indexed by language first, so the copy swaps the two indices.
 */
#include "core/reply_texts.h"

#include <string_view>

namespace tess {

namespace {

// The built-in texts, entry by entry: English, German.
constexpr std::string_view kDefaultTexts[kReplyTextCount][2] = {
    {"Your pointlist update has been processed without errors - thank you !",
     "Dein Pointlist-Segment wurde fehlerfrei verarbeitet - danke !"},
    {"Error in pointlist update :", "Fehler im Pointlist-Segment :"},
    {"ER#02 - invalid or missing password !", "ER#02 - Passwort-Fehler !"},
    {"ER#03 - invalid or missing \"Host,\"-entry !",
     "ER#03 - falscher oder fehlender Host/Region-Eintrag !"},
    {"ER#04 - invalid or missing fakenet no. !",
     "ER#04 - falsche oder fehlende Fakenet-Nummer !"},
    {"ER#05 - invalid or missing node no., please use \",<net>/<node>,\" "
     "format !",
     "ER#05 - falsche oder fehlende Nodenummer !"},
    {"ER#06 - invalid or missing phone no. !",
     "ER#06 - falsche oder fehlende Rufnummer !"},
    {"ER#07 - invalid or missing baud rate !",
     "ER#07 - falsche oder fehlende Baud-Rate !"},
    {"ER#08 - invalid or missing sysop name or phone no. !",
     "ER#08 - falsche oder fehlende SysOp-Name/Rufnummer nach "
     "Nodelist-Abgleich !"},
    {"ER#09 - You are not listed !", "ER#09 - Du bist gar nicht gelistet !"},
    {"ER#10 - invalid or missing point no. !",
     "ER#10 - falsche oder fehlende Pointnummer !"},
    {"ER#11 - invalid or missing phone no. of point with own bbs !",
     "ER#11 - falsche oder fehlende Rufnummer eines Points mit eigener BBS !"},
    {"ER#12 - nodelist not found !", "ER#12 - Nodeliste nicht gefunden !"},
    {"Please check your update and send it again - thank you !",
     "Bitte ueberpruefe Dein Segment und schicke es mir erneut - danke !"},
    {"------------------------------ Please note ! "
     "------------------------------",
     "---------------------------- Bitte beachten ! "
     "-----------------------------"},
};

}  // namespace

// Builds a fresh table on each call, so a caller may replace entries in its copy without touching
// the built-in texts or another caller's table.
ReplyTexts LoadDefaultReplyTexts() {
  ReplyTexts texts;
  for (int entry = 0; entry < kReplyTextCount; ++entry) {
    for (int language = 0; language < 2; ++language) {
      // Entry 2 of language 1 is read from kDefaultTexts[2][1], the German ER#02 text, and lands
      // in texts[1][2], where Get looks for it. Column order in the table must therefore match the
      // numeric values of Language; swapping the columns would answer in the wrong language.
      texts.texts[language][entry] =
          std::string(kDefaultTexts[entry][language]);
    }
  }
  return texts;
}

}  // namespace tess
