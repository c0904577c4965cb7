#include "update/notification.h"

#include <string>
#include <vector>

#include "core/flavour.h"
#include "core/language.h"
#include "core/log.h"
#include "msgarea/packed_date_time.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace tess {
namespace {

constexpr std::string_view kSubject = "Notification of submit";
constexpr std::string_view kDefaultToName = "SysOp";
constexpr std::string_view kIntlKludge = "\001INTL ";
constexpr std::string_view kFmptKludge = "\001FMPT ";
constexpr std::string_view kToptKludge = "\001TOPT ";
constexpr std::string_view kMsgidKludge = "\001MSGID: ";
constexpr std::string_view kPidKludge = "\001PID: ";
constexpr std::string_view kTearLine = "--- ";
// The program's name in the PID and tear lines.
constexpr std::string_view kProductName = "Tessaline+";

constexpr Localized kSendingInfo = {"Sending info TESSLIN.NOT",
                                    "Sende Info TESSLIN.NOT"};
constexpr std::string_view kWriting = "Writing ";
constexpr std::string_view kWrittenExtension = ".MSG";
constexpr Localized kNotWritten = {"Reply not written to ",
                                   "Antwort nicht geschrieben nach "};
constexpr Localized kListedAs = {"Nodelist: ", "Nodeliste: "};
// Between: the store's path, then the reason.
constexpr Localized kSerialStoreUnusable = {"MSGID serial store ",
                                            "MSGID-Seriennummernspeicher "};
constexpr Localized kSerialStoreUnusableMiddle = {" unusable: ",
                                                  " unbrauchbar: "};
constexpr Localized kSerialStoreUnusableEnd = {
    "; serials follow the clock, one per second",
    "; Seriennummern folgen der Uhr, eine je Sekunde"};
// Between: the store's path, then the reason.
constexpr Localized kSerialStoreNotSetBack = {" not set back: ",
                                              " nicht zurueckgesetzt: "};
constexpr Localized kSerialStoreNotSetBackEnd = {
    "; the next run starts above the serials claimed",
    "; der naechste Lauf beginnt ueber den belegten Seriennummern"};
constexpr Localized kLeftOutHeading = {
    "Lines not recognised and left out of your update :",
    "Nicht erkannte Zeilen, aus Deinem Segment weggelassen :"};
constexpr Localized kMoreLeftOutLead = {"... and ", "... und "};
constexpr Localized kMoreLeftOutTail = {" more lines", " weitere Zeilen"};

std::string ToNameOf(std::string_view sysopName) {
  std::string name(sysopName);
  for (char& c : name) {
    if (c == '_') c = ' ';
  }
  return name.empty() ? std::string(kDefaultToName) : name;
}

}  // namespace

NotificationReply::NotificationReply(
    const Context& context,
    std::optional<std::vector<std::string>> netmailNames)
    : context_(context),
      serials_(context.env, context.settings.netmailDir,
               context.settings.ownAddress, context.settings.homeDir),
      netmailNames_(std::move(netmailNames)) {}

NotificationReply::~NotificationReply() {
  // The replies of the run end here.
  if (const int error = serials_.Finish(); error != 0) {
    context_.LogLine(
        LogLevel::kWarning,
        FailureText(context_.Text(kSerialStoreUnusable), serials_.path(),
                    context_.Text(kSerialStoreNotSetBack), error,
                    context_.Text(kSerialStoreNotSetBackEnd)));
  }
  // Nothing is left to do about an area that does not close: every reply
  // was stored, or reported, as it was written.
  if (area_) static_cast<void>(area_->CloseArea());
}

void NotificationReply::Start(const NetAddress& boss,
                              std::string_view sysopName) {
  const Settings& settings = context_.settings;
  const std::string tag(settings.versionTag());
  const NetAddress& own = settings.ownAddress;

  if (!area_) {
    // One area for the whole run: the directory is read once, and the
    // numbers of the replies stored are added as they are taken.
    area_ =
        std::make_unique<MessageArea>(context_.env.files(), settings.flavour);
    area_->SetAreaPath(settings.netmailDir);
    // A missing netmail directory is reported when a reply fails to be
    // written there (WriteMessage), once per reply.
    if (netmailNames_.has_value()) {
      static_cast<void>(area_->OpenArea(*netmailNames_));
      netmailNames_.reset();
    } else {
      static_cast<void>(area_->OpenArea());
    }
    area_->SetMailKind(kNetmailKind);
  }
  area_->StartNewMessage();
  started_ = true;
  area_->SetOrigAddress(own);
  area_->SetDestAddress(boss);
  area_->SetFromName(std::string(kProgramName) + " " + tag);
  area_->SetToName(ToNameOf(sysopName));
  area_->SetSubject(kSubject);
  // One clock reading for both: two could fall on either side of
  // midnight.
  const uint32_t now = CurrentPackedDateTime(context_.env);
  area_->SetDateText(PackedToDateText(now));
  area_->SetTimeText(PackedToTimeText(now));
  area_->SetLocal(AttributeSwitch::kSet);
  area_->SetPrivate(AttributeSwitch::kSet);
  if (settings.killSentReplies) area_->SetKillSent(AttributeSwitch::kSet);
  area_->SetReplyTo(0);

  area_->AddTextLine(std::string(kIntlKludge) + FormatAddress3D(boss) + " " +
                     FormatAddress3D(own));
  if (own.point != 0) {
    area_->AddTextLine(std::string(kFmptKludge) + std::to_string(own.point));
  }
  if (boss.point != 0) {
    area_->AddTextLine(std::string(kToptKludge) + std::to_string(boss.point));
  }
  area_->AddTextLine(
      std::string(kMsgidKludge) +
      (own.point == 0 ? FormatAddress3D(own) : FormatAddress4D(own)) + " " +
      SerialText(serials_.Next()));
  if (const int error = serials_.TakeError(); error != 0) {
    context_.LogLine(
        LogLevel::kWarning,
        FailureText(context_.Text(kSerialStoreUnusable), serials_.path(),
                    context_.Text(kSerialStoreUnusableMiddle), error,
                    context_.Text(kSerialStoreUnusableEnd)));
  }
  area_->AddTextLine(std::string(kPidKludge) + std::string(kProductName) + " " +
                     tag);
}

void NotificationReply::AddErrorBlock(std::string_view storedText,
                                      SegmentLineKind kind, ErrorSet errors,
                                      std::string_view hostLineText) {
  if (!started_) return;
  const ReplyTexts& texts = context_.settings.replyTexts;
  const Language language = context_.settings.language;
  area_->AddTextLine(texts.Get(language, kReplyErrorLead));
  area_->AddTextLine("");
  if (kind == SegmentLineKind::kPoint) area_->AddTextLine(hostLineText);
  area_->AddTextLine(storedText);
  area_->AddTextLine("");
  AddResultTexts(errors);
}

void NotificationReply::AddListedEntry(std::string_view listedAs) {
  if (!started_) return;
  area_->AddTextLine(std::string(context_.Text(kListedAs)) +
                     std::string(listedAs));
  area_->AddTextLine("");
}

void NotificationReply::AddLeftOutLines(const std::vector<std::string>& lines,
                                        size_t count) {
  if (!started_ || count == 0) return;
  area_->AddTextLine(context_.Text(kLeftOutHeading));
  area_->AddTextLine("");
  for (const std::string& line : lines) area_->AddTextLine(line);
  if (count > lines.size()) {
    area_->AddTextLine(std::string(context_.Text(kMoreLeftOutLead)) +
                       std::to_string(count - lines.size()) +
                       std::string(context_.Text(kMoreLeftOutTail)));
  }
  area_->AddTextLine("");
  area_->AddTextLine(context_.settings.replyTexts.Get(
      context_.settings.language, kReplyPleaseCheck));
  area_->AddTextLine("");
}

void NotificationReply::AddResultTexts(ErrorSet errors) {
  const ReplyTexts& texts = context_.settings.replyTexts;
  const Language language = context_.settings.language;
  if (errors == 0) {
    area_->AddTextLine(texts.Get(language, kReplyAccepted));
    area_->AddTextLine("");
    return;
  }
  for (const ErrorCode& code : kErrorCodes) {
    if ((errors & code.bit) != 0) {
      area_->AddTextLine(texts.Error(language, code.bit));
    }
  }
  area_->AddTextLine("");
  area_->AddTextLine(texts.Get(language, kReplyPleaseCheck));
  area_->AddTextLine("");
}

void NotificationReply::AddInfoFile() {
  const std::string path = context_.env.files().ResolveCase(
      context_.settings.homeDir + std::string(kInfoFileName));
  std::vector<std::string> lines;
  if (path.empty() || ReadTextLines(context_.env.files(), path, &lines) != 0) {
    return;
  }
  // A file read to its end always gives at least one line, if an empty
  // one: an empty info file still shows one line inside the frame.
  if (lines.empty()) lines.emplace_back();
  const std::string& frame = context_.settings.replyTexts.Get(
      context_.settings.language, kReplyInfoFrame);
  area_->AddTextLine(frame);
  context_.LogLine(LogLevel::kInfo, context_.Text(kSendingInfo));
  for (const std::string& line : lines) area_->AddTextLine(line);
  area_->AddTextLine(frame);
  area_->AddTextLine("");
}

bool NotificationReply::Finish(bool anyErrors) {
  if (!started_) return false;
  const Settings& settings = context_.settings;
  if (!anyErrors) AddResultTexts(0);
  if (settings.options.sendInfoFile) AddInfoFile();
  area_->AddTextLine(std::string(kTearLine) + std::string(kProductName) + " " +
                     std::string(settings.versionTag()));
  if (anyErrors && settings.errorCrashFlag) {
    area_->SetCrash(AttributeSwitch::kSet);
  }

  started_ = false;
  const int error = area_->WriteMessage();
  if (error == 0) {
    context_.LogLine(LogLevel::kInfo,
                     std::string(kWriting) + settings.netmailDir +
                         std::to_string(area_->GetMessageNumber()) +
                         std::string(kWrittenExtension));
  } else {
    context_.LogLine(
        LogLevel::kWarning,
        FailureText(context_.Text(kNotWritten), settings.netmailDir, error));
  }
  return error == 0;
}

void NotificationReply::Abandon() {
  if (started_) area_->DropMessage();
  started_ = false;
}

}  // namespace tess
