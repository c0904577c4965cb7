/*
 * Builds the text lines of the fakenet list and leaves storing them to the caller. One call
 * appends the five heading lines, each entry line is returned as a string, and a last call appends
 * the closing line. No state is kept between the calls, so the lines stand in the order the caller
 * adds them.
 */
#include "compile/fakenet_list.h"

#include <string>
#include <utility>

#include "util/text.h"

namespace tess {

namespace {

constexpr std::string_view kFrameLine = ";S";
constexpr Localized kTitleLine = {";S   - List of fakenet no. :",
                                  ";S   - Liste der Fakenet-Nummern :"};
constexpr Localized kColumnsLine = {
    ";S     fakenet     aka               sysop",
    ";S     Fakenet     Netzadresse       SysOp"};
constexpr std::string_view kRuleLead = ";S    ";
constexpr size_t kRuleLength = 59;

// The widths add up to 2 + 11 + 6 + 18 = 37 in front of the sysop name; a change to one of them
// moves the columns behind it away from the headings in kColumnsLine.
constexpr int kFakenetWidth = 11;
constexpr std::string_view kColumnGap = "      ";
constexpr int kAkaWidth = 18;

}  // namespace

void StartFakenetList(std::vector<std::string>* lines, Language language) {
  lines->emplace_back(kFrameLine);
  lines->emplace_back(kTitleLine.Pick(language));
  lines->emplace_back(kFrameLine);
  lines->emplace_back(kColumnsLine.Pick(language));
  std::string rule(kRuleLead);
  rule.append(kRuleLength, '-');
  lines->push_back(std::move(rule));
}

std::string FakenetEntryLine(std::string_view fakenetText,
                             std::string_view ownZone, std::string_view netNode,
                             std::string_view sysopName) {
  std::string aka(ownZone);
  aka.push_back(':');
  aka.append(netNode);
  // Changed in a copy, since the view gives no write access to the caller's text.
  std::string sysop(sysopName);
  for (char& c : sysop) {
    if (c == '_') c = ' ';
  }
  std::string line(kFrameLine);
  line += AlignRight(fakenetText, kFakenetWidth);
  line += kColumnGap;
  line += AlignLeft(aka, kAkaWidth);
  line += sysop;
  return CutText(line);
}

void EndFakenetList(std::vector<std::string>* lines) {
  lines->emplace_back(kFrameLine);
}

}  // namespace tess
