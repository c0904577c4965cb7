#include "nodelist/nodelist_file.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/calendar_text.h"
#include "core/day_files.h"
#include "platform/file_system.h"

namespace tess {

namespace {

constexpr int kDaysOnTheCircle = 366;

struct Candidate {
  std::string path;
  int dayNumber = 0;
  std::optional<CalendarDate> date;
};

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
  for (DayFile& file : ListDayFiles(files, nodelistName, DayZero::kLeftOut)) {
    Candidate candidate{std::move(file.path), file.dayNumber, std::nullopt};
    *error = ReadHeaderDate(files, candidate.path, kHeaderLineOfAList,
                            &candidate.date);
    if (*error != 0) return {candidate.path};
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
