// FidoNet addresses zone:net/node.point, parsed leniently and printed in
// the 3D and 4D forms.

#ifndef TESSLINE_UTIL_NET_ADDRESS_H_
#define TESSLINE_UTIL_NET_ADDRESS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tess {

struct NetAddress {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  uint16_t point = 0;

  friend bool operator==(const NetAddress&, const NetAddress&) = default;
};

// Never fails: blanks are ignored, a domain behind "@" is dropped, every
// field that is not a whole number reads as 0, a field keeps the low 16
// bits of its value.  "240/100" gives 0:240/100.0.
NetAddress ParseNetAddress(std::string_view text);
// zone:net/node.point, always all four numbers (at most 23 characters).
std::string FormatAddress4D(const NetAddress& address);
// zone:net/node (at most 17 characters).
std::string FormatAddress3D(const NetAddress& address);

}  // namespace tess

#endif  // TESSLINE_UTIL_NET_ADDRESS_H_
