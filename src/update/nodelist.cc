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

constexpr size_t kDayNumberLength = 3;

// The day number of a candidate's name: the (up to) three characters behind
// its first "."; 0 when they are not a number.
int32_t DayNumberOf(const std::string& name) {
  const size_t dot = name.find('.');
  if (dot == std::string::npos) return 0;
  return TextToLong(std::string_view(name).substr(dot + 1, kDayNumberLength));
}

// `path` as it exists on disk, letter case aside; `path` itself when there
// is no such entry.
std::string ExistingPath(const std::string& path) {
  const std::string actual = ResolveCase(path);
  return actual.empty() ? path : actual;
}

}  // namespace

std::string ChooseNodelistFile(const std::string& nodelistName) {
  int32_t best = 0;
  std::string bestExtension;
  for (const std::string& candidate : FindMatching(nodelistName + ".*")) {
    const std::string name = BaseName(candidate);
    const int32_t number = DayNumberOf(name);
    if (number > best) {
      best = number;
      bestExtension = name.substr(name.find('.') + 1, kDayNumberLength);
    }
  }
  if (best == 0) return ExistingPath(nodelistName);
  // The name is rebuilt from the extension, so "NODELIST.362.bak" stands
  // for NODELIST.362 and never has its own bytes read as a nodelist.
  return ExistingPath(nodelistName + "." + bestExtension);
}

Nodelist::Nodelist(const Context& context) : context_(context) {}

const NodelistIndex* Nodelist::Load() {
  if (!loaded_) {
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
