/*
 * Builds the run's own netmail in a MessageArea, stores it in the netmail directory and logs the
 * outcome. Start fills in the header and control lines, the caller adds its text through area(),
 * and Store or Drop ends the message; started_ carries that state between them. The area is
 * created by the first Start and reused by later ones. MSGID serials come from one MessageSerials,
 * owned by the writer or lent by the run, and the destructor has Finish called on it in either
 * case.
 */
#include "msgarea/netmail_writer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "context/flavour.h"
#include "context/log.h"
#include "msgarea/packed_date_time.h"

namespace tess {
namespace {

constexpr std::string_view kIntlKludge = "\001INTL ";
constexpr std::string_view kFmptKludge = "\001FMPT ";
constexpr std::string_view kToptKludge = "\001TOPT ";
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

}  // namespace

MessageSerials RunSerials(const Context& context) {
  const Settings& settings = context.settings;
  // The configured time can only lengthen the wait: a waitSeconds below kHeldStoreWaitSeconds
  // leaves that minimum in force, and without waitForOtherCopy it is not looked at.
  const int patience =
      settings.options.waitForOtherCopy
          ? std::max<int>(kHeldStoreWaitSeconds, settings.options.waitSeconds)
          : kHeldStoreWaitSeconds;
  return MessageSerials(context.env, settings.netmailDir, settings.ownAddress,
                        settings.homeDir, patience);
}

// serials_ is a reference, bound to *ownSerials_ when no run serials are passed. ownSerials_
// therefore has to stay declared before serials_ in the class: members are initialised in
// declaration order, not in the order listed here.
NetmailWriter::NetmailWriter(const Context& context,
                             std::optional<MessageNumberSet> netmailNumbers,
                             MessageSerials* runSerials)
    : context_(context),
      ownSerials_(runSerials != nullptr
                      ? std::nullopt
                      : std::optional<MessageSerials>(std::in_place,
                                                      RunSerials(context))),
      serials_(runSerials != nullptr ? *runSerials : *ownSerials_),
      netmailNumbers_(std::move(netmailNumbers)) {}

// The error is asked for after Next, which is where the store is used. The serial is returned
// either way, so an unusable store costs a warning and not the message.
uint32_t NextSerial(const Context& context, MessageSerials& serials) {
  const uint32_t serial = serials.Next();
  if (const int error = serials.TakeError(); error != 0) {
    context.LogLine(
        LogLevel::kWarning,
        FailureText(context.Text(kSerialStoreUnusable), serials.path(),
                    context.Text(kSerialStoreUnusableMiddle), error,
                    context.Text(kSerialStoreUnusableEnd)));
  }
  return serial;
}

void FinishSerials(const Context& context, MessageSerials& serials) {
  if (const int error = serials.Finish(); error != 0) {
    context.LogLine(
        LogLevel::kWarning,
        FailureText(context.Text(kSerialStoreUnusable), serials.path(),
                    context.Text(kSerialStoreNotSetBack), error,
                    context.Text(kSerialStoreNotSetBackEnd)));
  }
}

// The messages of the writer end here.
NetmailWriter::~NetmailWriter() { FinishSerials(context_, serials_); }

void NetmailWriter::Start(const NetAddress& to, std::string_view toName,
                          std::string_view subject) {
  const Settings& settings = context_.settings;
  const std::string tag(settings.versionTag());
  const NetAddress& own = settings.ownAddress;

  if (!area_) {
    // One area for every message: the directory is read once, and the
    // numbers of the messages stored are added as they are taken.
    area_ =
        std::make_unique<MessageArea>(context_.env.files(), settings.flavour);
    area_->SetAreaPath(settings.netmailDir);
    // A missing netmail directory is reported when a message fails to be
    // written there (WriteMessage), once per message.
    if (netmailNumbers_.has_value()) {
      static_cast<void>(area_->OpenArea(*netmailNumbers_));
      netmailNumbers_.reset();
    } else {
      static_cast<void>(area_->OpenArea());
    }
  }
  area_->StartNewMessage();
  started_ = true;
  area_->SetOrigAddress(own);
  area_->SetDestAddress(to);
  area_->SetFromName(std::string(kProgramName) + " " + tag);
  area_->SetToName(toName);
  area_->SetSubject(subject);
  // One clock reading for both: two could fall on either side of
  // midnight.
  const uint32_t now = CurrentPackedDateTime(context_.env);
  area_->SetDateText(PackedToDateText(now));
  area_->SetTimeText(PackedToTimeText(now));
  area_->SetLocal(AttributeSwitch::kSet);
  area_->SetPrivate(AttributeSwitch::kSet);
  if (settings.killSentReplies) area_->SetKillSent(AttributeSwitch::kSet);
  area_->SetReplyTo(0);

  // INTL names the destination first and leaves out the points, which go into FMPT and TOPT only
  // when they are not 0. From 2:240/1.5 to 2:240/7 this gives INTL with 2:240/7 2:240/1, then FMPT
  // 5, and no TOPT.
  area_->AddTextLine(std::string(kIntlKludge) + FormatAddress3D(to) + " " +
                     FormatAddress3D(own));
  if (own.point != 0) {
    area_->AddTextLine(std::string(kFmptKludge) + std::to_string(own.point));
  }
  if (to.point != 0) {
    area_->AddTextLine(std::string(kToptKludge) + std::to_string(to.point));
  }
  // The serial is taken here, so a message dropped later has already drawn one, and Drop does
  // nothing to return it. The address carries a point only when there is one: 2:240/1.5, but
  // 2:240/1 and not 2:240/1.0.
  area_->AddTextLine(
      std::string(kMsgidKludge) +
      (own.point == 0 ? FormatAddress3D(own) : FormatAddress4D(own)) + " " +
      SerialText(NextSerial(context_, serials_)));
  area_->AddTextLine(std::string(kPidKludge) + std::string(kProductName) + " " +
                     tag);
}

bool NetmailWriter::Store(const Localized& notWritten) {
  if (!started_) return false;
  const Settings& settings = context_.settings;
  area_->AddTextLine(std::string(kTearLine) + std::string(kProductName) + " " +
                     std::string(settings.versionTag()));
  // Cleared before the write, so a failed write ends the message as well: calling Store again
  // returns false without a log line, and another attempt has to begin with Start.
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
        FailureText(context_.Text(notWritten), settings.netmailDir, error));
  }
  return error == 0;
}

// May be called before the first Start or after Store: started_ is false then, and area_, which
// may still be null, is not touched.
void NetmailWriter::Drop() {
  if (started_) area_->DropMessage();
  started_ = false;
}

}  // namespace tess
