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

// The dated candidates, latest date first; equal dates in name order.
std::vector<const Candidate*> ByDate(const std::vector<Candidate>& candidates) {
  std::vector<const Candidate*> order;
  for (const Candidate& candidate : candidates) {
    if (candidate.date) order.push_back(&candidate);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const Candidate* a, const Candidate* b) {
                     return *a->date > *b->date;
                   });
  return order;
}

// The candidates backwards round the circle of day numbers from the
// newest; equal day numbers in name order.
std::vector<const Candidate*> ByTheCircle(
    const std::vector<Candidate>& candidates) {
  std::vector<int> days;
  for (const Candidate& candidate : candidates) {
    days.push_back(candidate.dayNumber);
  }
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  size_t newest = days.size() - 1;
  int widestGap = -1;
  for (size_t i = 0; i < days.size(); ++i) {
    const int next =
        i + 1 < days.size() ? days[i + 1] : days.front() + kDaysOnTheCircle;
    const int gap = next - days[i];
    if (gap >= widestGap) {
      widestGap = gap;
      newest = i;
    }
  }
  std::vector<const Candidate*> order;
  for (size_t step = 0; step < days.size(); ++step) {
    const int day = days[(newest + days.size() - step) % days.size()];
    for (const Candidate& candidate : candidates) {
      if (candidate.dayNumber == day) order.push_back(&candidate);
    }
  }
  return order;
}

}  // namespace

std::vector<std::string> NodelistFilesNewestFirst(
    FileSystem& files, const std::string& nodelistName, int* error) {
  *error = 0;
  std::vector<Candidate> candidates;
  const size_t baseLength = BaseName(nodelistName).size();
  for (const std::string& path : files.FindMatching(nodelistName + ".*")) {
    const int dayNumber = DayNumberOf(BaseName(path), baseLength);
    if (dayNumber <= 0) continue;
    Candidate candidate{path, dayNumber, std::nullopt};
    std::string header;
    *error = ReadFirstTextLine(files, path, &header);
    if (*error != 0) return {path};
    candidate.date = FindDateText(header);
    candidates.push_back(std::move(candidate));
  }
  if (candidates.empty()) {
    const std::string actual = files.ResolveCase(nodelistName);
    return {actual.empty() ? nodelistName : actual};
  }
  std::vector<const Candidate*> order = ByDate(candidates);
  if (order.empty()) order = ByTheCircle(candidates);
  std::vector<std::string> paths;
  for (const Candidate* candidate : order) paths.push_back(candidate->path);
  return paths;
}

}  // namespace tess
