#include "util/net_address.h"

#include "util/text.h"

namespace tess {

namespace {

// The piece of `s` from position `start` (from 1) with `length` characters,
// read by the number rule; the field keeps the low 16 bits.  A length of 0
// or less gives the empty piece, which reads as 0.
uint16_t FieldOf(std::string_view s, int start, int length) {
  std::string_view piece;
  if (length > 0) {
    if (start < 1) start = 1;
    if (static_cast<size_t>(start) <= s.size()) {
      piece =
          s.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(length));
    }
  }
  return static_cast<uint16_t>(static_cast<uint32_t>(ParseNumber(piece)));
}

// Position (from 1) of the first `c` in `s`; 0 when absent.
int PositionOf(std::string_view s, char c) {
  const size_t at = s.find(c);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

}  // namespace

NetAddress ParseNetAddress(std::string_view text) {
  NetAddress address;
  const std::string blankless = RemoveBlanks(CutText(text));
  std::string_view s = blankless;
  const size_t at = s.find('@');
  if (at != std::string_view::npos) s = s.substr(0, at);

  const int length = static_cast<int>(s.size());
  const int colon = PositionOf(s, ':');
  const int slash = PositionOf(s, '/');
  const int dot = PositionOf(s, '.');

  address.zone = FieldOf(s, 1, colon - 1);
  address.net = FieldOf(s, colon + 1, slash - colon - 1);
  if (dot > 0) {
    address.node = FieldOf(s, slash + 1, dot - slash - 1);
    address.point = FieldOf(s, dot + 1, length - dot);
  } else {
    address.node = FieldOf(s, slash + 1, length - slash);
  }
  return address;
}

std::string FormatAddress4D(const NetAddress& address) {
  return FormatAddress3D(address) + "." + std::to_string(address.point);
}

std::string FormatAddress3D(const NetAddress& address) {
  return std::to_string(address.zone) + ":" + std::to_string(address.net) +
         "/" + std::to_string(address.node);
}

}  // namespace tess
