/*
 * Chooses the nodelist a run goes by, loads its index on the first call of Index and keeps the
 * outcome for later calls. Read takes the newest file; if its CRC is wrong, ReadOlderMatching
 * looks for an older one that matches, and failing that the newest is used after all. complete_ is
 * cleared when absence from the list in use proves nothing.
 */
#include "nodelist/newest_nodelist.h"

#include <string>
#include <utility>
#include <vector>

#include "nodelist/nodelist_file.h"

namespace tess {

namespace {

constexpr Localized kNodelistLead{"Nodelist ", "Nodeliste "};
constexpr Localized kPassedOver{
    ": CRC does not match (cut short?), passed over for ",
    ": CRC stimmt nicht (abgeschnitten?), stattdessen gilt "};
constexpr Localized kNoneMatches{
    ": CRC does not match (cut short?) and no older nodelist matches; used, "
    "but a system it does not list is not taken as gone.",
    ": CRC stimmt nicht (abgeschnitten?) und keine aeltere Nodeliste "
    "stimmt; benutzt, aber wer darin fehlt, gilt nicht als weg."};
constexpr Localized kListsNobody{
    " lists no system; a system it does not list is not taken as gone.",
    " fuehrt kein System; wer darin fehlt, gilt nicht als weg."};

}  // namespace

NewestNodelist::NewestNodelist(const Context& context) : context_(context) {}

// read_ is set before reading, so a failure is kept too: later calls return the same error and a
// null index without reading or logging again. The pointer refers to index_ and must not outlive
// this object.
int NewestNodelist::Index(const NodelistIndex** index) {
  if (!read_) {
    read_ = true;
    error_ = Read();
    if (error_ == 0 && standingsOnly_) index_->KeepStandingsOnly();
  }
  *index = error_ == 0 ? &*index_ : nullptr;
  return error_;
}

void NewestNodelist::KeepStandingsOnly() {
  standingsOnly_ = true;
  if (index_) index_->KeepStandingsOnly();
}

int NewestNodelist::Read() {
  std::vector<std::string> paths;
  int error = NodelistFilesNewestFirst(context_.env.files(),
                                       context_.settings.nodelistName, &paths);
  path_ = paths.front();
  if (error != 0) return error;
  NodelistCrc crc = NodelistCrc::kNone;
  error = ReadNodelistIndex(context_.env.files(), path_, &index_, &crc);
  if (error != 0) return error;
  // Built before ReadOlderMatching can change path_: the warning names the newest file first, then
  // the one used instead.
  const std::string lead = std::string(context_.Text(kNodelistLead)) + path_;
  if (crc == NodelistCrc::kWrong) {
    const std::string newest = path_;
    if (ReadOlderMatching(paths)) {
      context_.LogLine(
          LogLevel::kWarning,
          lead + std::string(context_.Text(kPassedOver)) + path_ + ".");
    } else {
      complete_ = false;
      context_.LogLine(LogLevel::kWarning,
                       lead + std::string(context_.Text(kNoneMatches)));
    }
  }
  // An older list just chosen is tested too; one already marked incomplete gets no second warning.
  if (complete_ && index_->empty()) {
    complete_ = false;
    context_.LogLine(LogLevel::kWarning,
                     std::string(context_.Text(kNodelistLead)) + path_ +
                         std::string(context_.Text(kListsNobody)));
  }
  return 0;
}

// Entry 0 is the newest, already read by the caller. index_ and path_ change together and only on
// a match, so a fruitless search leaves the newest list in place.
bool NewestNodelist::ReadOlderMatching(const std::vector<std::string>& paths) {
  for (size_t i = 1; i < paths.size(); ++i) {
    std::optional<NodelistIndex> older;
    NodelistCrc crc = NodelistCrc::kNone;
    // An older file that cannot be read is passed over like one that does
    // not match: the newest is still there to fall back on.
    if (ReadNodelistIndex(context_.env.files(), paths[i], &older, &crc) == 0 &&
        crc == NodelistCrc::kMatches) {
      index_ = std::move(older);
      path_ = paths[i];
      return true;
    }
  }
  return false;
}

}  // namespace tess
