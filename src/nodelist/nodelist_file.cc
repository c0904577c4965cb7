#include "nodelist/nodelist_file.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "core/calendar_text.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace tess {

namespace {

// Day numbers have one to three digits; a longer extension ("362.bak") is
// some other file that only shares the name.
constexpr size_t kLongestExtension = 3;
constexpr int kDaysOnTheCircle = 366;

struct Candidate {
  std::string path;
  int dayNumber = 0;
  std::optional<CalendarDate> date;
};

// The day number of a candidate's name, read from everything behind the
// base name and its "."; 0 when that is not one to three digits.
int DayNumberOf(const std::string& name, size_t baseLength) {
  if (name.size() <= baseLength + 1) return 0;
  const std::string_view extension =
      std::string_view(name).substr(baseLength + 1);
  if (extension.empty() || extension.size() > kLongestExtension) return 0;
  if (!std::all_of(extension.begin(), extension.end(),
                   [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  return ParseNumber(extension);
}

const Candidate* NewestByDate(const std::vector<Candidate>& candidates) {
  const Candidate* newest = nullptr;
  for (const Candidate& candidate : candidates) {
    if (candidate.date &&
        (newest == nullptr || *candidate.date > *newest->date)) {
      newest = &candidate;
    }
  }
  return newest;
}

const Candidate* NewestOnTheCircle(const std::vector<Candidate>& candidates) {
  std::vector<int> days;
  for (const Candidate& candidate : candidates) {
    days.push_back(candidate.dayNumber);
  }
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  int newestDay = days.back();
  int widestGap = -1;
  for (size_t i = 0; i < days.size(); ++i) {
    const int next =
        i + 1 < days.size() ? days[i + 1] : days.front() + kDaysOnTheCircle;
    const int gap = next - days[i];
    if (gap >= widestGap) {
      widestGap = gap;
      newestDay = days[i];
    }
  }
  for (const Candidate& candidate : candidates) {
    if (candidate.dayNumber == newestDay) return &candidate;
  }
  return nullptr;
}

}  // namespace

std::string ChooseNodelistFile(FileSystem& files,
                               const std::string& nodelistName, int* error) {
  *error = 0;
  std::vector<Candidate> candidates;
  const size_t baseLength = BaseName(nodelistName).size();
  for (const std::string& path : files.FindMatching(nodelistName + ".*")) {
    const int dayNumber = DayNumberOf(BaseName(path), baseLength);
    if (dayNumber <= 0) continue;
    Candidate candidate{path, dayNumber, std::nullopt};
    std::string header;
    *error = ReadFirstTextLine(files, path, &header);
    if (*error != 0) return path;
    candidate.date = FindDateText(header);
    candidates.push_back(std::move(candidate));
  }
  if (!candidates.empty()) {
    const Candidate* newest = NewestByDate(candidates);
    if (newest == nullptr) newest = NewestOnTheCircle(candidates);
    return newest->path;
  }
  const std::string actual = files.ResolveCase(nodelistName);
  return actual.empty() ? nodelistName : actual;
}

}  // namespace tess
