#include "msgarea/echomail_writer.h"

#include <cstdint>
#include <string>

#include "context/flavour.h"
#include "context/log.h"
#include "msgarea/netmail_writer.h"
#include "msgarea/packed_date_time.h"
#include "util/net_address.h"

namespace tess {
namespace {

constexpr std::string_view kMsgidKludge = "\001MSGID: ";
constexpr std::string_view kPidKludge = "\001PID: ";
constexpr std::string_view kTearLine = "--- ";
constexpr std::string_view kOriginLead = " * Origin: ";
constexpr std::string_view kWriting = "Writing ";
constexpr std::string_view kWrittenExtension = ".MSG";
// Between: the store's path, then the reason.
constexpr Localized kSerialStoreUnusable = {"MSGID serial store ",
                                            "MSGID-Seriennummernspeicher "};
constexpr Localized kSerialStoreUnusableMiddle = {" unusable: ",
                                                  " unbrauchbar: "};
constexpr Localized kSerialStoreUnusableEnd = {
    "; serials follow the clock, one per second",
    "; Seriennummern folgen der Uhr, eine je Sekunde"};
constexpr Localized kSerialStoreNotSetBack = {" not set back: ",
                                              " nicht zurueckgesetzt: "};
constexpr Localized kSerialStoreNotSetBackEnd = {
    "; the next run starts above the serials claimed",
    "; der naechste Lauf beginnt ueber den belegten Seriennummern"};

std::string OwnAddressText(const NetAddress& own) {
  return own.point == 0 ? FormatAddress3D(own) : FormatAddress4D(own);
}

}  // namespace

EchomailWriter::EchomailWriter(const Context& context,
                               const std::string& serialDir)
    : context_(context),
      serials_(context.env, serialDir, context.settings.ownAddress,
               context.settings.homeDir) {}

EchomailWriter::~EchomailWriter() {
  if (const int error = serials_.Finish(); error != 0) {
    context_.LogLine(
        LogLevel::kWarning,
        FailureText(context_.Text(kSerialStoreUnusable), serials_.path(),
                    context_.Text(kSerialStoreNotSetBack), error,
                    context_.Text(kSerialStoreNotSetBackEnd)));
  }
}

void EchomailWriter::Start(const std::string& directory,
                           std::string_view toName, std::string_view subject) {
  const Settings& settings = context_.settings;
  const std::string tag(settings.versionTag());
  const NetAddress& own = settings.ownAddress;
  directory_ = directory;
  area_ = std::make_unique<MessageArea>(context_.env.files(), settings.flavour);
  area_->SetAreaPath(directory);
  // A missing directory is reported when the message fails to be written.
  static_cast<void>(area_->OpenArea());
  area_->StartNewMessage();
  area_->SetOrigAddress(own);
  area_->SetDestAddress(NetAddress{});
  area_->SetFromName(std::string(kProgramName) + " " + tag);
  area_->SetToName(toName);
  area_->SetSubject(subject);
  const uint32_t now = CurrentPackedDateTime(context_.env);
  area_->SetDateText(PackedToDateText(now));
  area_->SetTimeText(PackedToTimeText(now));
  area_->SetLocal(AttributeSwitch::kSet);
  area_->SetReplyTo(0);
  area_->AddTextLine(std::string(kMsgidKludge) + OwnAddressText(own) + " " +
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

bool EchomailWriter::Store(const Localized& notWritten) {
  if (!area_) return false;
  const Settings& settings = context_.settings;
  const std::string product =
      std::string(kProductName) + " " + std::string(settings.versionTag());
  area_->AddTextLine(std::string(kTearLine) + product);
  area_->AddTextLine(std::string(kOriginLead) + product + " (" +
                     OwnAddressText(settings.ownAddress) + ")");
  const int error = area_->WriteMessage();
  if (error == 0) {
    context_.LogLine(LogLevel::kInfo,
                     std::string(kWriting) + directory_ +
                         std::to_string(area_->GetMessageNumber()) +
                         std::string(kWrittenExtension));
  } else {
    context_.LogLine(LogLevel::kWarning,
                     FailureText(context_.Text(notWritten), directory_, error));
  }
  area_.reset();
  return error == 0;
}

}  // namespace tess
