/*
 * Gathers the day files of a nodelist, reads the header date of each and hands back their paths in
 * order of age. One dated candidate is enough for ByDate to decide; ByTheCircle steps in when
 * ByDate comes back empty. Both orders hold pointers into the candidate vector, so that vector
 * must not grow or move while an order is in use.
 */
#include "nodelist/nodelist_file.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "listfile/day_files.h"
#include "platform/file_system.h"
#include "util/calendar_text.h"

namespace tess {

namespace {

// Added to the lowest day number to measure the gap across the new year: from 362 to 3 it is 3 +
// 366 - 362 = 7.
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
  // Needs at least one candidate, as size() - 1 would wrap on an empty vector; the caller returns
  // earlier in that case.
  size_t newest = days.size() - 1;
  int widestGap = -1;
  for (size_t i = 0; i < days.size(); ++i) {
    const int next =
        i + 1 < days.size() ? days[i + 1] : days.front() + kDaysOnTheCircle;
    const int gap = next - days[i];
    // With >= the later of equal gaps wins, and days ascends: 100 and 283 both have a gap of 183,
    // so 283 is the newest.
    if (gap >= widestGap) {
      widestGap = gap;
      newest = i;
    }
  }
  std::vector<const Candidate*> order;
  for (size_t step = 0; step < days.size(); ++step) {
    // Adding days.size() first keeps the unsigned index from wrapping below zero: for 3, 355, 362
    // with newest at 0 the indexes are 0, 2, 1.
    const int day = days[(newest + days.size() - step) % days.size()];
    for (const Candidate& candidate : candidates) {
      if (candidate.dayNumber == day) order.push_back(&candidate);
    }
  }
  return order;
}

}  // namespace

int NodelistFilesNewestFirst(FileSystem& files, const std::string& nodelistName,
                             std::vector<std::string>* paths) {
  paths->clear();
  std::vector<Candidate> candidates;
  for (DayFile& file : ListDayFiles(files, nodelistName, DayZero::kLeftOut)) {
    Candidate candidate{std::move(file.path), file.dayNumber, std::nullopt};
    if (const int error = ReadHeaderDate(files, candidate.path,
                                         kHeaderLineOfAList, &candidate.date);
        error != 0) {
      // Sorted paths are written only after this loop, so the failing path stands alone in *paths.
      paths->push_back(std::move(candidate.path));
      return error;
    }
    candidates.push_back(std::move(candidate));
  }
  if (candidates.empty()) {
    const std::string actual = files.ResolveCase(nodelistName);
    paths->push_back(actual.empty() ? nodelistName : actual);
    return 0;
  }
  std::vector<const Candidate*> order = ByDate(candidates);
  if (order.empty()) order = ByTheCircle(candidates);
  for (const Candidate* candidate : order) paths->push_back(candidate->path);
  return 0;
}

}  // namespace tess
