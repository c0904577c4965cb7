// The newest nodelist of a run (nodelist_file.h chooses the file), read
// once when it is first wanted and then shared: the update checks and the
// compile look bosses up in the same index.
//
// A nodelist whose header CRC does not match its body (nodelist_crc.h) is
// cut short, still being written, or damaged: a system it does not list
// may well exist.  Such a newest nodelist gives way to the next older one
// whose CRC matches, with one "! " line naming the file passed over.  When
// no older one matches, the newest is used all the same, with a "! " line,
// and is not complete(): its entries are looked up as usual, but a system
// missing from it is not known to be gone.  A nodelist that lists no
// system at all is not complete() either.  A hand-made nodelist (no CRC in
// its header) is used as it is.

#ifndef TESSLINE_NODELIST_NEWEST_NODELIST_H_
#define TESSLINE_NODELIST_NEWEST_NODELIST_H_

#include <optional>
#include <string>

#include "context/context.h"
#include "nodelist/nodelist_index.h"

namespace tess {

class NewestNodelist {
 public:
  // The nodelist of context.settings.nodelistName (path and base name);
  // the context's log gets the "! " lines.
  explicit NewestNodelist(const Context& context);

  // The index of the newest nodelist file into *index, read at the first
  // call.  0, or the errno value of the read (ENOENT when there is none)
  // with *index nullptr.  Later calls give the same answer without reading
  // again.
  [[nodiscard]] int Index(const NodelistIndex** index);

  // The file chosen (or tried) by the first Index(); empty before.
  const std::string& path() const { return path_; }
  // After Index(): whether a system the index does not list is gone
  // (above); true when there is no index.
  bool complete() const { return complete_; }

  // From here on only standings are asked (NodelistIndex::StandingOf): an
  // index read already lets its lines go, and one read later keeps none.
  void KeepStandingsOnly();

 private:
  // The first read, into index_; 0 or its errno value.
  [[nodiscard]] int Read();
  // The first of `paths` (newest first) whose CRC matches, into index_;
  // false when none does.
  bool ReadOlderMatching(const std::vector<std::string>& paths);

  const Context& context_;
  bool read_ = false;
  std::string path_;
  int error_ = 0;
  bool complete_ = true;
  bool standingsOnly_ = false;
  std::optional<NodelistIndex> index_;
};

}  // namespace tess

#endif  // TESSLINE_NODELIST_NEWEST_NODELIST_H_
