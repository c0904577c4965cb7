/*
 * Checks a boss's sysop name and phone against the nodelist. CompareWithNodelist gets the index
 * from Load, which on its first call has ChooseNodelistFile pick a file and reads it whole; later
 * calls reuse that outcome. The boss's line is then found by net and node and searched for both
 * texts.
 */
#include "update/nodelist.h"

#include <vector>

#include "core/text.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace tess {

namespace {

constexpr Localized kComparingText{"Comparing with nodelist.",
                                   "Vergleiche mit Nodeliste."};
constexpr Localized kListedText{"OK.", "OK."};

// Day numbers have three digits; a longer extension ("362.bak") is some
// other file that only shares the name.
constexpr size_t kLongestExtension = 3;

// The day number of a candidate's name, read from everything behind its
// first "."; 0 when that is not a number of at most three characters.
int32_t DayNumberOf(const std::string& name) {
  const size_t dot = name.find('.');
  // Without this return, dot + 1 would wrap round to 0 and the whole name would be taken for the
  // extension.
  if (dot == std::string::npos) return 0;
  const std::string_view extension = std::string_view(name).substr(dot + 1);
  if (extension.size() > kLongestExtension) return 0;
  return TextToLong(extension);
}

}  // namespace

std::string ChooseNodelistFile(const std::string& nodelistName) {
  int32_t best = 0;
  std::string bestPath;
  for (const std::string& candidate : FindMatching(nodelistName + ".*")) {
    // BaseName keeps dots in directory names out of the way: "/net.5/NODELIST.362" gives "362",
    // while the full path would give "5/NODELIST.362", which is too long and counts as 0.
    const int32_t number = DayNumberOf(BaseName(candidate));
    if (number > best) {
      best = number;
      bestPath = candidate;
    }
  }
  if (best > 0) return bestPath;
  const std::string actual = ResolveCase(nodelistName);
  return actual.empty() ? nodelistName : actual;
}

Nodelist::Nodelist(const Context& context) : context_(context) {}

const NodelistIndex* Nodelist::Load() {
  if (!loaded_) {
    // Set before the read, so a failed one is not repeated for the next boss; each later
    // comparison then returns kErrNoNodelist as well.
    loaded_ = true;
    std::vector<std::string> lines;
    if (ReadTextLines(ChooseNodelistFile(context_.settings.nodelistName),
                      &lines)) {
      index_.emplace(std::move(lines));
    }
  }
  return index_ ? &*index_ : nullptr;
}

ErrorSet Nodelist::CompareWithNodelist(const NetAddress& boss,
                                       std::string_view sysopName,
                                       std::string_view phone) {
  const NodelistIndex* index = Load();
  if (index == nullptr) return kErrNoNodelist;
  context_.LogLine(LogLevel::kInfo, context_.Text(kComparingText));

  ErrorSet result = kErrNotListed;
  if (const std::string* line = index->FindBossLine(boss.net, boss.node)) {
    const bool matches = !sysopName.empty() && !phone.empty() &&
                         Contains(*line, sysopName) && Contains(*line, phone);
    result = matches ? 0 : kErrNodelistData;
  }
  if (result == 0)
    context_.LogLine(LogLevel::kInfo, context_.Text(kListedText));
  return result;
}

}  // namespace tess
