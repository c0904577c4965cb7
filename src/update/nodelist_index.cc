#include "update/nodelist_index.h"

#include <algorithm>
#include <string_view>

#include "core/text.h"

namespace tess {

namespace {

constexpr std::string_view kHeadMarks[] = {";A", ";S"};
constexpr std::string_view kNetKeywords[] = {"Zone,", "Region,", "Host,"};
constexpr uint32_t kLargestNumber = 65535;
constexpr size_t kLongestNumberText = 5;

bool IsHeadLine(std::string_view line) {
  return std::any_of(
      std::begin(kHeadMarks), std::end(kHeadMarks),
      [line](std::string_view mark) { return Contains(line, mark); });
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits at the start of `text`.
std::string_view LeadingDigits(std::string_view text) {
  size_t end = 0;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return text.substr(0, end);
}

// Calls visit(value) for every prefix of the digit run `digits` that is the
// decimal text of a 16-bit number.
template <typename Visit>
void ForEachNumberPrefix(std::string_view digits, Visit visit) {
  if (digits.empty()) return;
  // A leading zero: "0" itself is the only such text.
  if (digits.front() == '0') {
    visit(0);
    return;
  }
  uint32_t value = 0;
  for (char c : digits) {
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > kLargestNumber) return;
    visit(static_cast<uint16_t>(value));
  }
}

// True with *value set when `digits` as a whole is the decimal text of a
// 16-bit number.
bool WholeNumber(std::string_view digits, uint16_t* value) {
  if (digits.empty() || digits.size() > kLongestNumberText) return false;
  if (digits.front() == '0' && digits.size() > 1) return false;
  uint32_t result = 0;
  for (char c : digits) result = result * 10 + static_cast<uint32_t>(c - '0');
  if (result > kLargestNumber) return false;
  *value = static_cast<uint16_t>(result);
  return true;
}

}  // namespace

NodelistIndex::NodelistIndex(std::vector<std::string> lines)
    : lines_(std::move(lines)) {
  size_t first = 0;
  while (first < lines_.size() && IsHeadLine(lines_[first])) ++first;
  // The first line behind the head marks is passed over unread as well.
  ++first;

  for (size_t i = first; i < lines_.size(); ++i) {
    const uint32_t index = static_cast<uint32_t>(i);
    const std::string_view window =
        std::string_view(lines_[i]).substr(0, kNodelistWindow);

    for (std::string_view keyword : kNetKeywords) {
      for (size_t at = window.find(keyword); at != std::string_view::npos;
           at = window.find(keyword, at + 1)) {
        ForEachNumberPrefix(
            LeadingDigits(window.substr(at + keyword.size())),
            [&](uint16_t net) { netLines_.try_emplace(net, index); });
      }
    }

    for (size_t comma = window.find(','); comma != std::string_view::npos;
         comma = window.find(',', comma + 1)) {
      const std::string_view digits = LeadingDigits(window.substr(comma + 1));
      const size_t closing = comma + 1 + digits.size();
      uint16_t node = 0;
      if (closing < window.size() && window[closing] == ',' &&
          WholeNumber(digits, &node)) {
        std::vector<uint32_t>& found = nodeLines_[node];
        if (found.empty() || found.back() != index) found.push_back(index);
      }
    }
  }
}

const std::string* NodelistIndex::FindBossLine(uint16_t net,
                                               uint16_t node) const {
  const auto netLine = netLines_.find(net);
  if (netLine == netLines_.end()) return nullptr;
  if (node == 0) return &lines_[netLine->second];
  const auto nodeLines = nodeLines_.find(node);
  if (nodeLines == nodeLines_.end()) return nullptr;
  const std::vector<uint32_t>& found = nodeLines->second;
  const auto behind =
      std::upper_bound(found.begin(), found.end(), netLine->second);
  if (behind == found.end()) return nullptr;
  return &lines_[*behind];
}

}  // namespace tess
