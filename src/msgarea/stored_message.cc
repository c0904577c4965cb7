#include "msgarea/stored_message.h"

#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/name_match.h"
#include "platform/path.h"
#include "util/text.h"

namespace tess {

int MessageNumberOfName(const std::string& name) {
  // The part before the first "." read as a decimal number: an optional
  // sign, then digits only.
  std::string_view stem = std::string_view(name).substr(0, name.find('.'));
  bool negative = false;
  if (!stem.empty() && (stem.front() == '+' || stem.front() == '-')) {
    negative = stem.front() == '-';
    stem.remove_prefix(1);
  }
  const DigitRun run = ReadDigits(stem, kMaxScannedNumber);
  if (run.length != stem.size() || negative || run.aboveLimit) return 0;
  return static_cast<int>(run.value);
}

MessageNumberSet ScanMessageNumbers(FileSystem& files,
                                    const std::string& areaPath) {
  return MessageNumbersOfNames(
      files.FindMatchingNonDirectories(areaPath + "*" + MessageExtension()));
}

MessageNumberSet MessageNumbersOfNames(const std::vector<std::string>& names) {
  MessageNumberSet numbers;
  // What "*" + MessageExtension() matches, tested without the pattern
  // matcher: a netmail directory holds tens of thousands of names.
  const std::string_view extension = MessageExtension();
  for (const std::string& name : names) {
    if (name.size() < extension.size() ||
        !EqualIgnoringCase(
            std::string_view(name).substr(name.size() - extension.size()),
            extension)) {
      continue;
    }
    const int number = MessageNumberOfName(name);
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

int NextFreeNumber(const MessageNumberSet& numbers, int highest) {
  if (highest < kMaxScannedNumber) return highest + 1;
  for (int number = 2; number <= kMaxScannedNumber; ++number) {
    if (!numbers.test(static_cast<size_t>(number))) return number;
  }
  return 0;
}

const char* MessageExtension() {
  return NamesIgnoreCase() ? kMessageExtensionMixed : kMessageExtensionLower;
}

std::string MessageFileName(const std::string& areaPath, int number) {
  return areaPath + std::to_string(number) + MessageExtension();
}

bool TakenInAnotherCase(FileSystem& files, const std::string& areaPath,
                        int number) {
  // Writers of the other spelling use upper case throughout; one lookup per
  // number, not one per spelling.
  return files.PathExists(areaPath + std::to_string(number) +
                          UpperCase(kMessageExtensionLower));
}

}  // namespace tess
