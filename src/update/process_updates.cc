#include "update/process_updates.h"

#include <string>

#include "core/files.h"
#include "platform/file_system.h"
#include "update/nodelist.h"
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

// One update file found at `path` (its name may differ in letter case
// from the configured one).
void ProcessUpdate(const Context& context, const UpdateSource& source,
                   const std::string& path, Nodelist& nodelist, Reply& reply) {
  context.LogLine(LogLevel::kStep, std::string(context.Text(kProcessingText)) +
                                       source.fileName + ".");
  UpdateFile update;
  int error = 0;
  if (!ReadUpdateFile(path, &update, &error)) {
    // Left where it is: the next run looks for it again.
    context.LogLine(LogLevel::kWarning,
                    std::string(context.Text(kCannotReadText)) + path + ": " +
                        ErrorText(error));
    return;
  }
  if (update.droppedLines > 0) {
    context.LogLine(LogLevel::kWarning,
                    std::string(kUpdateWord) + source.fileName + ": " +
                        std::to_string(update.droppedLines) +
                        std::string(context.Text(kDroppedLinesText)));
  }

  LogLeftOutLines(context, source, update);

  const SegmentCheck check = CheckSegment(context, source, &update, nodelist);
  const bool toBossSysop =
      check.replyTarget == ReplyTarget::kBossSysop && !update.lines.empty();
  reply.Start(check.boss, toBossSysop ? update.lines.front().sysopName : "");
  const StoreResult stored =
      StoreSegment(context, source, update, check, reply);
  if (!stored.stored) {
    // Deleting the update now would lose it: it stays for the next run,
    // and so the boss is not answered yet.
    reply.Abandon();
    return;
  }
  error = DeleteFile(path);
  if (error != 0) {
    context.LogLine(LogLevel::kWarning,
                    std::string(context.Text(kCannotDeleteText)) + path + ": " +
                        ErrorText(error));
  }
  if (update.leftOutCount > 0) {
    reply.AddLeftOutLines(update.leftOutLines, update.leftOutCount);
  }
  reply.Finish(stored.anyErrors || update.leftOutCount > 0);
}

}  // namespace

void ProcessUpdates(const Context& context, Reply& reply) {
  const Settings& settings = context.settings;
  context.LogLine(LogLevel::kStep, context.Text(kLookingText));
  // Read at the first comparison, then shared by every update of the run.
  Nodelist nodelist(context);
  for (const UpdateSource& source : settings.updateSources) {
    if (source.fakenet < 0) continue;
    for (const std::string& inbound : settings.inboundDirs) {
      const std::string path = ResolveCase(inbound + source.fileName);
      if (path.empty()) continue;
      ProcessUpdate(context, source, path, nodelist, reply);
    }
  }
}

}  // namespace tess
