/*
 * Builds one echo area message at a time and stores it. Start makes a fresh MessageArea and fills
 * in the header and control lines, the caller appends its text through area(), and Store closes
 * the text, writes the message, logs the outcome and drops the area. Serials outlast the single
 * message: they are shared by all messages of one writer and finished in its destructor.
 */
#include "msgarea/echomail_writer.h"

#include <cstdint>
#include <optional>
#include <string>

#include "context/flavour.h"
#include "context/log.h"
#include "msgarea/netmail_writer.h"
#include "msgarea/packed_date_time.h"
#include "util/net_address.h"

namespace tess {
namespace {

constexpr std::string_view kOriginLead = " * Origin: ";

// The MSGID and origin lines both take the address from here, so they show it in the same form.
std::string OwnAddressText(const NetAddress& own) {
  return own.point == 0 ? FormatAddress3D(own) : FormatAddress4D(own);
}

}  // namespace

// serials_ may refer into ownSerials_, so ownSerials_ must stay declared first. A runSerials
// passed in must outlive the writer, whose destructor still uses it.
EchomailWriter::EchomailWriter(const Context& context,
                               const std::string& serialDir,
                               MessageSerials* runSerials)
    : context_(context),
      ownSerials_(runSerials != nullptr
                      ? std::nullopt
                      : std::optional<MessageSerials>(
                            std::in_place, context.env, serialDir,
                            context.settings.ownAddress,
                            context.settings.homeDir)),
      serials_(runSerials != nullptr ? *runSerials : *ownSerials_) {}

EchomailWriter::~EchomailWriter() { FinishSerials(context_, serials_); }

void EchomailWriter::Start(const std::string& directory,
                           std::string_view toName, std::string_view subject) {
  const Settings& settings = context_.settings;
  const std::string tag(settings.versionTag());
  const NetAddress& own = settings.ownAddress;
  directory_ = directory;
  // A message started but not stored is discarded here.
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
  // One clock reading serves both texts; two could straddle midnight and pair the old date with
  // the new time.
  const uint32_t now = CurrentPackedDateTime(context_.env);
  area_->SetDateText(PackedToDateText(now));
  area_->SetTimeText(PackedToTimeText(now));
  area_->SetLocal(AttributeSwitch::kSet);
  area_->SetReplyTo(0);
  area_->AddTextLine(std::string(kMsgidKludge) + OwnAddressText(own) + " " +
                     SerialText(NextSerial(context_, serials_)));
  area_->AddTextLine(std::string(kPidKludge) + std::string(kProductName) + " " +
                     tag);
}

bool EchomailWriter::Store(const Localized& notWritten) {
  // Without a Start, or on a second Store, nothing is logged.
  if (!area_) return false;
  const Settings& settings = context_.settings;
  const std::string product =
      std::string(kProductName) + " " + std::string(settings.versionTag());
  area_->AddTextLine(std::string(kTearLine) + product);
  area_->AddTextLine(std::string(kOriginLead) + product + " (" +
                     OwnAddressText(settings.ownAddress) + ")");
  const int error = area_->WriteMessage();
  if (error == 0) {
    // The directory and number are joined as they are, "echo/" and 12 giving "echo/12", hence the
    // required trailing "/".
    context_.LogLine(LogLevel::kInfo,
                     std::string(kWriting) + directory_ +
                         std::to_string(area_->GetMessageNumber()) +
                         std::string(kWrittenExtension));
  } else {
    context_.LogLine(LogLevel::kWarning,
                     FailureText(context_.Text(notWritten), directory_, error));
  }
  // Dropped after a failure too, so a retry needs a new Start, and area() must not be used until
  // then.
  area_.reset();
  return error == 0;
}

}  // namespace tess
