#include "nodelist/nodelist_crc.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "listfile/list_crc.h"
#include "listfile/list_header.h"
#include "platform/text_file.h"

namespace tess {

namespace {

// Where the next CR or LF stands in [at, end); `nextLf` remembers the LF
// found last, so that a file without LF (or without CR) is not searched to
// its end for every line.
const char* NextLineEnd(const char* at, const char* end, const char** nextLf) {
  if (*nextLf == nullptr || *nextLf < at) {
    const void* lf = std::memchr(at, '\n', static_cast<size_t>(end - at));
    *nextLf = lf != nullptr ? static_cast<const char*>(lf) : end;
  }
  const void* cr = std::memchr(at, '\r', static_cast<size_t>(*nextLf - at));
  return cr != nullptr ? static_cast<const char*>(cr) : *nextLf;
}

// The lines behind the header line, [firstEnd, end) with the header's
// line end left out, when every line of them ends in CR LF: they are then
// summed as they stand, in one piece.  A null view otherwise.  Then every
// CR stands in front of an LF and every LF behind a CR, which one loop
// without a branch tests many bytes at a time: a nodelist is megabytes.
std::string_view BodyIfAllCrLf(const char* firstEnd, const char* end) {
  if (end - firstEnd < 2 || firstEnd[0] != '\r' || end[-1] != '\n') {
    return {};
  }
  const size_t size = static_cast<size_t>(end - firstEnd);
  unsigned char unpaired = 0;
  for (size_t i = 0; i + 1 < size; ++i) {
    unpaired |= static_cast<unsigned char>((firstEnd[i] == '\r') ^
                                           (firstEnd[i + 1] == '\n'));
  }
  if (unpaired != 0) return {};
  return std::string_view(firstEnd + 2, size - 2);
}

}  // namespace

NodelistCrc CheckNodelistCrc(std::string_view text) {
  if (text.empty()) return NodelistCrc::kNone;
  if (const void* stop = std::memchr(text.data(), kEndOfText, text.size())) {
    text = text.substr(
        0, static_cast<size_t>(static_cast<const char*>(stop) - text.data()));
  }
  const char* const end = text.data() + text.size();
  const char* nextLf = nullptr;
  const char* at = NextLineEnd(text.data(), end, &nextLf);
  const std::optional<uint32_t> expected = FindHeaderCrc(
      std::string_view(text.data(), static_cast<size_t>(at - text.data())));
  if (!expected) return NodelistCrc::kNone;

  if (const std::string_view body = BodyIfAllCrLf(at, end); body.data()) {
    return *expected == UpdateListCrc(0, body) ? NodelistCrc::kMatches
                                               : NodelistCrc::kWrong;
  }
  uint16_t crc = 0;
  // Lines that end in CR LF are summed as they stand, a run of them in one
  // piece: [runStart, runEnd).
  const char* runStart = at;
  const char* runEnd = at;
  const auto sumRun = [&crc, &runStart, &runEnd] {
    crc = UpdateListCrc(
        crc,
        std::string_view(runStart, static_cast<size_t>(runEnd - runStart)));
    runStart = runEnd;
  };
  while (at < end) {
    // `at` stands on a line end: CR LF counts as one.
    if (*at == '\r' && at + 1 < end && at[1] == '\n') ++at;
    ++at;
    if (at == end) break;
    const char* lineEnd = NextLineEnd(at, end, &nextLf);
    if (lineEnd + 1 < end && lineEnd[0] == '\r' && lineEnd[1] == '\n') {
      if (runEnd != at) {
        sumRun();
        runStart = at;
      }
      runEnd = lineEnd + 2;
    } else {
      sumRun();
      crc = UpdateListCrc(
          crc, std::string_view(at, static_cast<size_t>(lineEnd - at)));
      crc = UpdateListCrc(crc, kTextLineEnd);
    }
    at = lineEnd;
  }
  sumRun();
  return *expected == crc ? NodelistCrc::kMatches : NodelistCrc::kWrong;
}

}  // namespace tess
