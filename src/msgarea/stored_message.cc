#include "msgarea/stored_message.h"

#include <vector>

#include "platform/file_system.h"

namespace tess {
namespace {

// Enough digits for "007"-style names, few enough to stay far from
// overflow.
constexpr size_t kMaxNumberDigits = 9;

}  // namespace

int MessageNumberOfName(const std::string& name) {
  const size_t dot = name.find('.');
  const std::string stem = name.substr(0, dot);
  if (stem.empty() || stem.size() > kMaxNumberDigits) return 0;
  int number = 0;
  for (char c : stem) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number <= kMaxScannedNumber ? number : 0;
}

MessageNumberSet ScanMessageNumbers(const std::string& areaPath) {
  MessageNumberSet numbers;
  for (const std::string& path :
       FindMatching(areaPath + "*" + kMessageExtension)) {
    if (IsDirectory(path)) continue;
    const int number = MessageNumberOfName(BaseName(path));
    if (number > 0) numbers.set(static_cast<size_t>(number));
  }
  return numbers;
}

int HighestNumber(const MessageNumberSet& numbers) {
  for (size_t n = numbers.size(); n-- > 0;) {
    if (numbers.test(n)) return static_cast<int>(n);
  }
  return 0;
}

std::string MessageFileName(const std::string& areaPath, int number) {
  return areaPath + std::to_string(number) + kMessageExtension;
}

}  // namespace tess
