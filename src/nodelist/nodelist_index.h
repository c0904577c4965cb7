// The lines of one nodelist, held in memory with an index that finds the
// entry of a system by its address.
//
// Entry lines are the lines in nodelist form that are not comments: a
// keyword (letter case ignored), the system's number, further fields.
// Blanks in front of the keyword are passed over.
//
//   keyword               opens          the number is
//   "Zone"                a zone and     the zone's (its net has the same
//                         its first net  number)
//   "Region"              a net          the region's net number
//   "Host"                a net          the net's number
//   anything else, or     -              the node number in the net opened
//   none ("Hub", "Pvt",                  last
//   "Hold", "Down", ...)
//
// A system zone:net/node is listed when zone `zone` has a net line of
// number `net` (the first one, should a zone list a net twice) and that
// net, up to the next Zone, Region or Host line, has an entry of number
// `node`; node 0 is the net line itself.  Zones are told apart only where
// the nodelist has Zone lines: a nodelist without any (a regional or zone
// extract) counts as one zone, and so does the whole list when the zone
// asked for is 0.  Numbers are decimal, at most 65535.
//
// Lookups take logarithmic time; the index grows with the number of
// entries.
// The text is held in one piece and the lines point into it: a nodelist
// has tens of thousands of lines.

#ifndef TESSLINE_NODELIST_NODELIST_INDEX_H_
#define TESSLINE_NODELIST_NODELIST_INDEX_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "nodelist/nodelist_crc.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "util/net_address.h"

namespace tess {

// How a nodelist lists a boss: not at all, with the keyword "Down" (any
// letter case) on its entry, or otherwise.  A boss not listed or Down has
// left the net as far as the pointlist is concerned.
enum class BossStanding { kListed, kNotListed, kDown };

class NodelistIndex {
 public:
  explicit NodelistIndex(TextLines text);
  explicit NodelistIndex(const std::vector<std::string>& lines)
      : NodelistIndex(JoinLines(lines)) {}

  // The entry line of the system at address.zone:net/node (the point is
  // not looked at); nullptr when it is not listed, and always after
  // KeepStandingsOnly.  The pointer, and the text it shows, stay valid as
  // long as the index keeps its lines.
  const std::string_view* FindEntry(const NetAddress& address) const;
  // How the nodelist lists the system at address.zone:net/node (the point
  // is not looked at); the same before and after KeepStandingsOnly.
  BossStanding StandingOf(const NetAddress& address) const;

  // Lets the text and its lines go when only standings are asked from
  // here on: a nodelist is megabytes, which the lists of a compile can
  // use.  FindEntry finds nothing and lines() is empty afterwards.
  void KeepStandingsOnly() { text_ = TextLines(); }

  // The nodelist's lines as read.
  const std::vector<std::string_view>& lines() const { return text_.lines; }
  // True when the nodelist lists no system at all.
  bool empty() const { return entries_.empty(); }

 private:
  struct Listed {
    uint64_t key;   // net (counted in file order) << 16 | node
    uint32_t line;  // the entry line's number
    bool down;      // the keyword is "Down"
  };
  // The entry of the system at address; nullptr when it is not listed.
  const Listed* Find(const NetAddress& address) const;

  TextLines text_;
  bool hasZones_ = false;
  // zone << 16 | net -> the first net of that number in the zone
  std::unordered_map<uint32_t, uint32_t> zoneNets_;
  // net -> the first net of that number in the whole list
  std::unordered_map<uint16_t, uint32_t> anyZoneNets_;
  // By key.
  std::vector<Listed> entries_;
};

// Reads the nodelist file at `path`, its lines as ForEachTextLine splits
// them, into `index`, and what its header's CRC says of it into `crc`
// (nodelist_crc.h; summed from the text read, not from a second reading);
// the error of the reading (the index then stays empty), or 0.
[[nodiscard]] int ReadNodelistIndex(FileSystem& files, const std::string& path,
                                    std::optional<NodelistIndex>* index,
                                    NodelistCrc* crc);

}  // namespace tess

#endif  // TESSLINE_NODELIST_NODELIST_INDEX_H_
