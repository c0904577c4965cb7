#include "update/segment_store.h"

#include "context/log.h"
#include "context/reply_texts.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/text_file.h"
#include "segment/stored_segment.h"
#include "util/text.h"

namespace tess {

namespace {

// Fixed texts of the log; a path and a reason stand between the two parts
// of the warnings.
constexpr Localized kErasingText{"Erasing old update in ",
                                 "Erasing old update in "};
constexpr Localized kCannotWriteText{"Cannot write stored copy ",
                                     "Fehler beim Schreiben der Kopie "};
constexpr Localized kUpdateKeptText{"; the update is kept for the next run.",
                                    "; das Update bleibt fuer den naechsten "
                                    "Lauf liegen."};
constexpr Localized kCannotDeleteText{"Cannot delete old copy ",
                                      "Fehler beim Loeschen der alten Kopie "};

class StoreWriter {
 public:
  StoreWriter(const Context& context, TextFileWriter& file, Reply& reply)
      : context_(context), file_(file), reply_(reply) {}

  // Writes the whole copy; true when some line carried errors.
  bool Write(const UpdateFile& update, const SegmentCheck& check);

 private:
  // Cuts to kMaxTextLength here as well, so that password and error-name lines, which bypass the
  // cut in Write, obey the same limit.
  void WriteLine(std::string_view text) {
    file_.WriteLine(text.substr(0, kMaxTextLength));
  }
  void WriteErrorName(ErrorSet errors) {
    WriteLine(std::string(kErrorNameOpen) +
              ErrorName(errors, context_.settings.replyTexts,
                        context_.settings.language) +
              std::string(kErrorNameClose));
  }

  const Context& context_;
  TextFileWriter& file_;
  Reply& reply_;
};

bool StoreWriter::Write(const UpdateFile& update, const SegmentCheck& check) {
  if (!update.password.empty()) {
    WriteLine(kStoredSeparator);
    WriteLine(std::string(kStoredPasswordLead) + update.password);
    WriteLine(kStoredSeparator);
  }

  // This return comes before the loop, so check.listedAs is not used for an update without lines.
  if (update.lines.empty()) {
    // Nothing to mark: the copy names the error of the missing host entry,
    // and the reply gets an error block with an empty line in its place.
    WriteErrorName(check.firstLineErrors);
    reply_.AddErrorBlock("", SegmentLineKind::kHost, check.firstLineErrors, "");
    return true;
  }

  bool anyErrors = false;
  // Carries a host's rejection to the lines below it. A faulty host sets it, a good host or good
  // region clears it, and a faulty region leaves it unchanged.
  bool underRejectedHost = false;
  std::string hostLineText;
  std::string text;  // one buffer for all lines
  for (size_t i = 0; i < update.lines.size(); ++i) {
    const SegmentLine& line = update.lines[i];
    if (i > 0 && line.kind == SegmentLineKind::kHost)
      WriteLine(kStoredSeparator);

    if (line.kind == SegmentLineKind::kHost) {
      underRejectedHost = line.errors != 0;
    } else if (line.kind == SegmentLineKind::kRegion && line.errors == 0) {
      underRejectedHost = false;
    }
    // A good point under a faulty host is commented out too, yet it gets no error block and does
    // not set anyErrors.
    const bool marked = line.errors != 0 || underRejectedHost;
    text.assign(marked ? kErrorMarker : "");
    AppendSegmentLine(line, &text);
    // The marker counts towards the limit. The cut is made before the text is used further, so the
    // error block quotes exactly what the copy holds.
    if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
    if (line.kind == SegmentLineKind::kHost ||
        line.kind == SegmentLineKind::kRegion) {
      // Set before the block is added, so a faulty host or region is quoted as its own heading.
      hostLineText = text;
    }
    WriteLine(text);
    if (line.errors != 0) {
      anyErrors = true;
      reply_.AddErrorBlock(text, line.kind, line.errors, hostLineText);
      if (i == 0 && !check.listedAs.empty()) {
        reply_.AddListedEntry(check.listedAs);
      }
    }
    // Tests the text, not the error bits: a line marked because of its host gets a name line too,
    // with an empty error set.
    if (StartsWith(text, kMarkedLineStart)) WriteErrorName(line.errors);
  }
  return anyErrors;
}

}  // namespace

StoreResult StoreSegment(const Context& context, const UpdateSource& source,
                         const UpdateFile& update, const SegmentCheck& check,
                         Reply& reply, WasteCopies& waste) {
  const Settings& settings = context.settings;
  std::string target;
  if (check.accepted()) {
    const std::string oldCopy = waste.Find(source.fileName);
    if (!oldCopy.empty()) {
      const int error = DeleteFile(context.env.files(), oldCopy);
      // The listing is told only after a successful deletion; a file that could not be deleted
      // stays findable.
      if (error == 0) waste.Removed(BaseName(oldCopy));
      context.LogLine(LogLevel::kInfo, std::string(context.Text(kErasingText)) +
                                           settings.wasteDir);
      if (error != 0) {
        context.LogLine(
            LogLevel::kWarning,
            FailureText(context.Text(kCannotDeleteText), oldCopy, error));
      }
    }
    target = settings.updateDir + source.fileName;
  } else {
    target = settings.wasteDir + source.fileName;
  }

  StoreResult result;
  TextFileWriter file(context.env.files());
  if (file.Open(target, TextFileWriter::Mode::kReplace)) {
    result.anyErrors = StoreWriter(context, file, reply).Write(update, check);
    result.stored = file.Commit();
  }
  // Noted only after the commit, so the listing never names a copy that was not put in place.
  if (result.stored && !check.accepted()) waste.Added(source.fileName);
  if (!result.stored) {
    context.LogLine(LogLevel::kWarning,
                    FailureText(context.Text(kCannotWriteText), target,
                                file.error(), context.Text(kUpdateKeptText)));
  }
  return result;
}

}  // namespace tess
