/*
 * Looks bosses up in the run's nodelist and judges whether the sysop and phone given for a boss
 * agree with the entry found. Both public lookups go through Load, which asks the shared
 * NewestNodelist for its index, and through Cleaned, which copies a found line into entry_; a
 * returned entry therefore points into this object. CompareWithNodelist turns the outcome into an
 * error bit, an undecided result or an empty one.
 */
#include "update/nodelist_lookup.h"

#include <errno.h>

#include <vector>

#include "context/log.h"
#include "segment/segment_line.h"

namespace tess {

namespace {

constexpr Localized kComparingText{"Comparing with nodelist.",
                                   "Vergleiche mit Nodeliste."};
constexpr Localized kListedText{"OK.", "OK."};
constexpr Localized kCannotReadText{"Cannot read nodelist ",
                                    "Fehler beim Lesen der Nodeliste "};
constexpr Localized kUndecidedText{
    ": the nodelist is cut short, the boss may stand behind the cut; the "
    "update is kept for the next run.",
    ": die Nodeliste ist abgeschnitten, der Boss steht vielleicht dahinter; "
    "das Update bleibt fuer den naechsten Lauf liegen."};
constexpr Localized kBossLead{"Boss ", "Boss "};
constexpr Localized kUpdatesKeptText{
    ", updates kept for the next run.",
    ", Updates bleiben fuer den naechsten Lauf."};

}  // namespace

NodelistLookup::NodelistLookup(const Context& context, NewestNodelist& nodelist)
    : context_(context), nodelist_(nodelist) {}

const NodelistIndex* NodelistLookup::Load() {
  const NodelistIndex* index = nullptr;
  const int error = nodelist_.Index(&index);
  // Only the first call keeps and logs an error. ENOENT is left out, so readError() stays 0 when
  // there is simply no nodelist.
  if (!loaded_) {
    loaded_ = true;
    if (error != 0 && error != ENOENT) {
      readError_ = error;
      context_.LogLine(
          LogLevel::kWarning,
          FailureText(context_.Text(kCannotReadText), nodelist_.path(), error,
                      context_.Text(kUpdatesKeptText)));
    }
  }
  return index;
}

const std::string* NodelistLookup::FindEntry(const NetAddress& address) {
  const NodelistIndex* index = Load();
  return Cleaned(index == nullptr ? nullptr : index->FindEntry(address));
}

const std::string* NodelistLookup::Cleaned(const std::string_view* entry) {
  if (entry == nullptr) return nullptr;
  // Its fields reach stored copies and replies; only the lines looked up
  // are cleaned, not the whole nodelist.
  entry_ = *entry;
  ReplaceControlCharacters(entry_);
  return &entry_;
}

NodelistComparison NodelistLookup::Undecided(const NetAddress& boss) const {
  context_.LogLine(LogLevel::kWarning,
                   std::string(context_.Text(kBossLead)) +
                       FormatAddress3D(boss) +
                       std::string(context_.Text(kUndecidedText)));
  NodelistComparison result;
  result.undecided = true;
  return result;
}

NodelistComparison NodelistLookup::CompareWithNodelist(
    const NetAddress& boss, std::string_view sysopName,
    std::string_view phone) {
  NodelistComparison result;
  const NodelistIndex* index = Load();
  if (index == nullptr) {
    result.errors = kErrNoNodelist;
    return result;
  }
  context_.LogLine(LogLevel::kInfo, context_.Text(kComparingText));

  // This stays a pointer into the index's own lines because the test for the last line below
  // compares addresses. The copy in entry_ could not serve for that.
  const std::string_view* found = index->FindEntry(boss);
  // A list that is cut short may lack the boss, or end inside the boss's
  // entry.
  const bool mayBeCut = !nodelist_.complete() &&
                        (found == nullptr || found == &index->lines().back());
  const std::string* entry = Cleaned(found);
  if (entry == nullptr) {
    if (mayBeCut) return Undecided(boss);
    result.errors = kErrNotListed;
    return result;
  }
  const NodelistFields fields = SplitNodelistFields(*entry);
  if (fields.sysopName != sysopName || fields.phone != phone) {
    // A match on the last line is accepted even from a cut list. Only a difference is undecided
    // there, since a line ending in "Bert" may have gone on as "Bert_Boss".
    if (mayBeCut) return Undecided(boss);
    result.errors = kErrNodelistData;
    result.listedAs = FormatAddress3D(boss) + " " +
                      std::string(fields.sysopName) + " " +
                      std::string(fields.phone);
    // The differing fields are handed back in `listedAs` and are not logged here.
    return result;
  }
  context_.LogLine(LogLevel::kInfo, context_.Text(kListedText));
  return result;
}

}  // namespace tess
