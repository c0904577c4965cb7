#include "platform/temporary_name.h"

#include <cstdint>
#include <cstdio>

#include "platform/name_match.h"
#include "platform/path.h"
#include "platform/process.h"

namespace tess {
namespace {

constexpr char kSeparator = '-';
constexpr size_t kHostTagLength = 8;
// Process ids fit in 19 decimal digits; a longer run is no id of ours.
constexpr size_t kMaxIdDigits = 19;
constexpr int kUniqueLetters = 6;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLowerHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

// The run of characters of `name` from `at` up to the next separator, all
// accepted by `accept`; nullopt when the separator is missing.
template <typename Accept>
std::optional<std::string_view> TakeField(std::string_view name, size_t* at,
                                          Accept accept) {
  const size_t end = name.find(kSeparator, *at);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view field = name.substr(*at, end - *at);
  for (char c : field) {
    if (!accept(c)) return std::nullopt;
  }
  *at = end + 1;
  return field;
}

}  // namespace

std::string HostTag(std::string_view hostName) {
  // FNV-1a, 32 bits: stable across builds and machines.
  uint32_t hash = 2166136261u;
  for (char c : hostName) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  char text[kHostTagLength + 1];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
  return text;
}

std::string TemporaryNamePattern() {
  return std::string(kTemporaryNameLead) + "*";
}

std::string TemporaryNamePrefix() {
  // Made once: the host name and the start mark cost a few system calls,
  // and a run makes two temporary files per update.  The program never
  // forks without starting another program, so the process stays the same.
  static const std::string prefix = [] {
    const int64_t processId = CurrentProcessId();
    std::string made(kTemporaryNameLead);
    made += HostTag(HostName());
    made += kSeparator;
    made += std::to_string(processId);
    made += kSeparator;
    made += ProcessStartMark(processId);
    made += kSeparator;
    return made;
  }();
  return prefix;
}

std::optional<TemporaryNameOwner> OwnerOfTemporaryName(std::string_view name) {
  if (name.substr(0, kTemporaryNameLead.size()) != kTemporaryNameLead)
    return std::nullopt;
  size_t at = kTemporaryNameLead.size();
  const auto hostTag = TakeField(name, &at, IsLowerHex);
  const auto processId = TakeField(name, &at, IsDigit);
  const auto startMark = TakeField(name, &at, IsDigit);
  if (!hostTag || !processId || !startMark || at >= name.size() ||
      hostTag->size() != kHostTagLength || processId->empty() ||
      processId->size() > kMaxIdDigits) {
    return std::nullopt;
  }
  TemporaryNameOwner owner;
  owner.hostTag = std::string(*hostTag);
  owner.processId = 0;
  for (char c : *processId) {
    // Too large for any process id: not a name this program made.
    if (owner.processId > (INT64_MAX - 9) / 10) return std::nullopt;
    owner.processId = owner.processId * 10 + (c - '0');
  }
  owner.startMark = std::string(*startMark);
  return owner;
}

std::string UniqueNameCandidate(std::string_view directory,
                                std::string_view prefix) {
  std::string name = DirectoryPrefix(directory);
  name += prefix;
  name += RandomNameLetters(kUniqueLetters);
  return name;
}

}  // namespace tess
