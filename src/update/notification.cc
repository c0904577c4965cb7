#include "update/notification.h"

#include <string>
#include <utility>
#include <vector>

#include "context/log.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "util/language.h"

namespace tess {
namespace {

// A plain string and not a Localized one, so the subject stays the same in German replies.
constexpr std::string_view kSubject = "Notification of submit";
constexpr std::string_view kDefaultToName = "SysOp";

constexpr Localized kSendingInfo = {"Sending info TESSLIN.NOT",
                                    "Sende Info TESSLIN.NOT"};
// Followed by the netmail directory and the reason.
constexpr Localized kNotWritten = {"Reply not written to ",
                                   "Antwort nicht geschrieben nach "};
constexpr Localized kListedAs = {"Nodelist: ", "Nodeliste: "};
constexpr Localized kLeftOutHeading = {
    "Lines not recognised and left out of your update :",
    "Nicht erkannte Zeilen, aus Deinem Segment weggelassen :"};
constexpr Localized kMoreLeftOutLead = {"... and ", "... und "};
constexpr Localized kMoreLeftOutTail = {" more lines", " weitere Zeilen"};

// "Bert_Boss" becomes "Bert Boss". A lone "_" becomes one blank, which is not empty, so the
// default name is used for an empty field only.
std::string ToNameOf(std::string_view sysopName) {
  std::string name(sysopName);
  for (char& c : name) {
    if (c == '_') c = ' ';
  }
  return name.empty() ? std::string(kDefaultToName) : name;
}

}  // namespace

NotificationReply::NotificationReply(
    const Context& context, std::optional<MessageNumberSet> netmailNumbers,
    MessageSerials* runSerials)
    : context_(context),
      netmail_(context, std::move(netmailNumbers), runSerials) {}

NotificationReply::~NotificationReply() = default;

void NotificationReply::Start(const NetAddress& boss,
                              std::string_view sysopName) {
  netmail_.Start(boss, ToNameOf(sysopName), kSubject);
  // Set without asking whether the message could be opened; a failure comes out in the result of
  // Finish.
  started_ = true;
}

void NotificationReply::AddErrorBlock(std::string_view storedText,
                                      SegmentLineKind kind, ErrorSet errors,
                                      std::string_view hostLineText) {
  if (!started_) return;
  const ReplyTexts& texts = context_.settings.replyTexts;
  const Language language = context_.settings.language;
  netmail_.area().AddTextLine(texts.Get(language, kReplyErrorLead));
  netmail_.area().AddTextLine("");
  // The host line is written for a point even when it is empty. The block then shows a blank line
  // in its place, and the layout stays the same.
  if (kind == SegmentLineKind::kPoint)
    netmail_.area().AddTextLine(hostLineText);
  netmail_.area().AddTextLine(storedText);
  netmail_.area().AddTextLine("");
  AddResultTexts(errors);
}

void NotificationReply::AddListedEntry(std::string_view listedAs) {
  if (!started_) return;
  netmail_.area().AddTextLine(std::string(context_.Text(kListedAs)) +
                              std::string(listedAs));
  netmail_.area().AddTextLine("");
}

void NotificationReply::AddLeftOutLines(const std::vector<std::string>& lines,
                                        size_t count) {
  if (!started_ || count == 0) return;
  netmail_.area().AddTextLine(context_.Text(kLeftOutHeading));
  netmail_.area().AddTextLine("");
  for (const std::string& line : lines) netmail_.area().AddTextLine(line);
  // `count` is the total and `lines` may hold just the first of them: 2 lines with a count of 25
  // give "... and 23 more lines". The test also keeps the unsigned subtraction from wrapping
  // round.
  if (count > lines.size()) {
    netmail_.area().AddTextLine(std::string(context_.Text(kMoreLeftOutLead)) +
                                std::to_string(count - lines.size()) +
                                std::string(context_.Text(kMoreLeftOutTail)));
  }
  netmail_.area().AddTextLine("");
  netmail_.area().AddTextLine(context_.settings.replyTexts.Get(
      context_.settings.language, kReplyPleaseCheck));
  netmail_.area().AddTextLine("");
}

void NotificationReply::AddResultTexts(ErrorSet errors) {
  const ReplyTexts& texts = context_.settings.replyTexts;
  const Language language = context_.settings.language;
  if (errors == 0) {
    netmail_.area().AddTextLine(texts.Get(language, kReplyAccepted));
    netmail_.area().AddTextLine("");
    return;
  }
  // The texts follow the order of kErrorCodes, one for each bit that is set. A bit without an
  // entry in that table would add no text.
  for (const ErrorCode& code : kErrorCodes) {
    if ((errors & code.bit) != 0) {
      netmail_.area().AddTextLine(texts.Error(language, code.bit));
    }
  }
  netmail_.area().AddTextLine("");
  netmail_.area().AddTextLine(texts.Get(language, kReplyPleaseCheck));
  netmail_.area().AddTextLine("");
}

void NotificationReply::AddInfoFile() {
  const std::string path = context_.env.files().ResolveCase(
      context_.settings.homeDir + std::string(kInfoFileName));
  std::vector<std::string> lines;
  // Without a readable info file the reply goes out all the same. Returning here, ahead of the
  // frame and the log line, leaves no trace of the missing part.
  if (path.empty() || ReadTextLines(context_.env.files(), path, &lines) != 0) {
    return;
  }
  // An empty info file gives no line; it still shows one, empty, inside
  // the frame.
  if (lines.empty()) lines.emplace_back();
  const std::string& frame = context_.settings.replyTexts.Get(
      context_.settings.language, kReplyInfoFrame);
  netmail_.area().AddTextLine(frame);
  context_.LogLine(LogLevel::kInfo, context_.Text(kSendingInfo));
  for (const std::string& line : lines) netmail_.area().AddTextLine(line);
  netmail_.area().AddTextLine(frame);
  netmail_.area().AddTextLine("");
}

bool NotificationReply::Finish(bool anyErrors) {
  if (!started_) return false;
  const Settings& settings = context_.settings;
  // `anyErrors` is the caller's word and is not derived from the blocks added. When it is true no
  // result text is written here, because each error block has already ended with its own.
  if (!anyErrors) AddResultTexts(0);
  if (settings.options.sendInfoFile) AddInfoFile();
  if (anyErrors && settings.errorCrashFlag) {
    netmail_.area().SetCrash(AttributeSwitch::kSet);
  }
  // Cleared before the store, so a reply that could not be stored is over too and a second Finish
  // returns false.
  started_ = false;
  return netmail_.Store(kNotWritten);
}

void NotificationReply::Abandon() {
  netmail_.Drop();
  started_ = false;
}

}  // namespace tess
