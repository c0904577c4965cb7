#include "update/process_updates.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "context/log.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/temporary_name.h"
#include "platform/text_file.h"
#include "update/nodelist_lookup.h"
#include "update/segment_checks.h"
#include "update/segment_store.h"
#include "update/update_file.h"

namespace tess {

namespace {

// Fixed texts of the log; names, counts and reasons stand behind them.
constexpr Localized kLookingText{"Looking for updates.", "Suche nach Updates."};
constexpr Localized kProcessingText{"Processing update ", "Bearbeite Update "};
constexpr Localized kCannotReadText{"Cannot read update ",
                                    "Fehler beim Lesen des Updates "};
constexpr Localized kDroppedLinesText{
    " lines behind the 500th are left out.",
    " Zeilen nach der 500. werden weggelassen."};
constexpr Localized kCannotDeleteText{"Cannot delete update ",
                                      "Fehler beim Loeschen des Updates "};
constexpr Localized kLeftOutText{": line not recognised, left out: ",
                                 ": Zeile nicht erkannt, weggelassen: "};
constexpr Localized kMoreLeftOutText{" more lines not recognised, left out.",
                                     " weitere Zeilen nicht erkannt, "
                                     "weggelassen."};
constexpr Localized kKeptForReplyText{
    ": reply not written, the update is kept for the next run.",
    ": Antwort nicht geschrieben, das Update bleibt fuer den naechsten "
    "Lauf liegen."};
constexpr Localized kCannotFlushText{
    "Cannot flush to disk, the updates are kept for the next run: ",
    "Fehler beim Sichern auf die Platte, die Updates bleiben fuer den "
    "naechsten Lauf liegen: "};
constexpr std::string_view kUpdateWord = "Update ";

// Nothing a boss sent disappears without a word: every left-out line is
// named in the log (the first of them; the rest counted).
void LogLeftOutLines(const Context& context, const UpdateSource& source,
                     const UpdateFile& update) {
  const std::string lead = std::string(kUpdateWord) + source.fileName;
  for (const std::string& line : update.leftOutLines) {
    context.LogLine(LogLevel::kWarning,
                    lead + std::string(context.Text(kLeftOutText)) + line);
  }
  if (update.leftOutCount > update.leftOutLines.size()) {
    context.LogLine(
        LogLevel::kWarning,
        lead + ": " +
            std::to_string(update.leftOutCount - update.leftOutLines.size()) +
            std::string(context.Text(kMoreLeftOutText)));
  }
}

// An update at work is renamed to this prefix and its configured name in
// its inbound directory: a newer update the mailer brings meanwhile keeps
// its own name and waits for the next run.
constexpr std::string_view kClaimMark = "claim-";
std::string ClaimPrefix() {
  return std::string(kTemporaryNameLead) + std::string(kClaimMark);
}

// A claim name too long for a directory entry keeps the front of the
// update's name and ends in "~" and a hash of the whole name, so that it
// still fits and still belongs to that one update, run after run.
constexpr char kShortenedMark = '~';
constexpr size_t kHashDigits = 16;

uint64_t NameHash(std::string_view name) {
  // FNV-1a: fixed for good, because the next run must find the same name.
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string ClaimPath(const std::string& inbound, const UpdateSource& source) {
  std::string name = ClaimPrefix() + source.fileName;
  if (name.size() > kMaxEntryNameLength) {
    name.resize(kMaxEntryNameLength - 1 - kHashDigits);
    name += kShortenedMark;
    char digits[kHashDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx",
                  static_cast<unsigned long long>(NameHash(source.fileName)));
    name += digits;
  }
  return inbound + name;
}

void LogWarning(const Context& context, const Localized& lead,
                const std::string& path, int error) {
  context.LogLine(LogLevel::kWarning,
                  FailureText(context.Text(lead), path, error));
}

// An update that could not be processed in full goes back under its own
// name.  When a newer one has come meanwhile, the rename fails and the
// claim stays, to be taken up first by the next run.
void GiveBack(FileSystem& files, const std::string& claim,
              const std::string& updatePath) {
  // When even that fails, the claim stays and is still taken up first.
  static_cast<void>(files.RenameNoReplace(claim, updatePath));
}

enum class Outcome { kDone, kKept };

// The claimed update at `claim`: read, checked, stored, answered, and
// deleted only when both its stored copy and its reply are complete.
Outcome ProcessClaimed(const Context& context, const UpdateSource& source,
                       const std::string& claim, TextLineReader& reader,
                       NodelistLookup& nodelist, WasteCopies& waste,
                       Reply& reply) {
  context.LogLine(LogLevel::kStep, std::string(context.Text(kProcessingText)) +
                                       source.fileName + ".");
  UpdateFile update;
  if (const int error =
          ReadUpdateFile(reader, context.env.files(), claim, &update);
      error != 0) {
    LogWarning(context, kCannotReadText, claim, error);
    return Outcome::kKept;
  }
  if (update.droppedLines > 0) {
    context.LogLine(LogLevel::kWarning,
                    std::string(kUpdateWord) + source.fileName + ": " +
                        std::to_string(update.droppedLines) +
                        std::string(context.Text(kDroppedLinesText)));
  }
  LogLeftOutLines(context, source, update);

  const SegmentCheck check = CheckSegment(context, source, &update, nodelist);
  if (nodelist.readError() != 0 || check.undecided) return Outcome::kKept;
  const bool toBossSysop =
      check.replyTarget == ReplyTarget::kBossSysop && !update.lines.empty();
  reply.Start(check.boss, toBossSysop ? update.lines.front().sysopName : "");
  const StoreResult stored =
      StoreSegment(context, source, update, check, reply, waste);
  if (!stored.stored) {
    // Deleting the update now would lose it: it stays for the next run,
    // and so the boss is not answered yet.
    reply.Abandon();
    return Outcome::kKept;
  }
  if (update.leftOutCount > 0) {
    reply.AddLeftOutLines(update.leftOutLines, update.leftOutCount);
  }
  if (!reply.Finish(stored.anyErrors || update.leftOutCount > 0)) {
    // The next run stores the same copy again and answers.
    context.LogLine(LogLevel::kWarning,
                    std::string(kUpdateWord) + source.fileName +
                        std::string(context.Text(kKeptForReplyText)));
    return Outcome::kKept;
  }
  return Outcome::kDone;
}

// The updates answered in this run go only once their stored copies and
// replies are on the disk: one flush for the whole batch, not one per file.
void DeleteAnswered(const Context& context,
                    const std::vector<std::string>& claims) {
  if (claims.empty()) return;
  const Settings& settings = context.settings;
  for (const std::string* directory :
       {&settings.updateDir, &settings.wasteDir, &settings.netmailDir}) {
    if (const int error = context.env.files().Flush(*directory); error != 0) {
      // Kept, they are processed and answered once more by the next run.
      LogWarning(context, kCannotFlushText, *directory, error);
      return;
    }
  }
  for (const std::string& claim : claims) {
    // A claim is this program's own file, under the name it gave it.
    if (const int error = context.env.files().RemoveFile(claim); error != 0) {
      LogWarning(context, kCannotDeleteText, claim, error);
    }
  }
}

}  // namespace

void ProcessUpdates(const Context& context, Reply& reply,
                    NewestNodelist& shared) {
  const Settings& settings = context.settings;
  FileSystem& files = context.env.files();
  context.LogLine(LogLevel::kStep, context.Text(kLookingText));
  // Read at the first comparison, then shared by every update of the run.
  NodelistLookup nodelist(context, shared);
  WasteCopies waste(context);
  // One read buffer for every update of the run.
  TextLineReader reader;
  std::vector<std::string> answered;
  // Claims left by a run that could not finish them, read once per
  // directory rather than looked for once per source.
  std::set<std::string> leftClaims;
  for (const std::string& inbound : settings.inboundDirs) {
    for (std::string& name :
         files.FindMatchingNonDirectories(inbound + ClaimPrefix() + "*")) {
      leftClaims.insert(inbound + name);
    }
  }
  for (const UpdateSource& source : settings.updateSources) {
    if (source.kind == SourceKind::kData) continue;
    for (const std::string& inbound : settings.inboundDirs) {
      const std::string claim = ClaimPath(inbound, source);
      const std::string updatePath = inbound + source.fileName;
      // Left by a run that could not finish it: older than any update
      // under the file's own name, so it goes first.
      if (leftClaims.contains(claim) &&
          files.EntryKindOf(claim) == EntryKind::kFile) {
        if (ProcessClaimed(context, source, claim, reader, nodelist, waste,
                           reply) == Outcome::kKept) {
          GiveBack(files, claim, updatePath);
          continue;
        }
        answered.push_back(claim);
        // A newer update waits for the next run: its claim name is taken
        // until the batch is deleted.
        continue;
      }
      // The exact name first: the usual case costs one look.
      std::string path = updatePath;
      EntryKind kind = files.EntryKindOf(path);
      if (kind == EntryKind::kMissing) {
        path = files.ResolveCase(updatePath);
        if (path.empty()) continue;
        kind = files.EntryKindOf(path);
      }
      if (kind != EntryKind::kFile) {
        // A pipe would hold the run, a link could lead anywhere.
        LogWarning(context, kCannotReadText, path, kErrorNotRegularFile);
        continue;
      }
      if (const int error = files.RenameNoReplace(path, claim); error != 0) {
        LogWarning(context, kCannotReadText, path, error);
        continue;
      }
      if (ProcessClaimed(context, source, claim, reader, nodelist, waste,
                         reply) == Outcome::kKept) {
        GiveBack(files, claim, path);
      } else {
        answered.push_back(claim);
      }
    }
  }
  DeleteAnswered(context, answered);
}

}  // namespace tess
