/*
 * Turns the SUBMIT lines into file-attach netmails, one for each list that a line names and this
 * run published. SubmitLists checks the settings, then walks the lines in their order and the list
 * forms within each line, and hands each file to Submit, which starts the message, sets its
 * attributes and stores it. One NetmailWriter is shared by all the messages. A file that cannot go
 * costs a warning and ends only its own message.
 */
#include "compile/list_submission.h"

#include <optional>
#include <string>
#include <string_view>

#include "context/log.h"
#include "msgarea/netmail_writer.h"
#include "msgarea/stored_message.h"
#include "platform/path.h"
#include "util/language.h"
#include "util/net_address.h"

namespace tess {
namespace {

constexpr std::string_view kToName = "SysOp";
// An octal escape ends after three digits; in a hexadecimal one the F behind it would be read as
// part of the number.
constexpr std::string_view kDirectKludge = "\001FLAGS DIR";

// Between: the file, then the address.
constexpr Localized kSubmitting{"Submitting ", "Sende "};
constexpr Localized kSubmittingTo{" to ", " an "};
constexpr Localized kNotWritten{"Submission not written to ",
                                "Einsendung nicht geschrieben nach "};
// Behind: the address.
constexpr Localized kNotPublished3D{
    "3D list not published in this run, not submitted to ",
    "3D-Liste in diesem Lauf nicht veroeffentlicht, nicht gesendet an "};
constexpr Localized kNotPublished4D{
    "4D list not published in this run, not submitted to ",
    "4D-Liste in diesem Lauf nicht veroeffentlicht, nicht gesendet an "};
// Between: the file, then the address.
constexpr Localized kPathTooLong{
    "Path longer than the 71 characters of a subject, not submitted: ",
    "Pfad laenger als die 71 Zeichen eines Betreffs, nicht gesendet: "};
// Between: the file, then the address.
constexpr Localized kPathWithBlank{
    "Path with a blank, where a subject's file name ends, not submitted: ",
    "Pfad mit Leerzeichen, wo ein Dateiname im Betreff endet, nicht "
    "gesendet: "};
constexpr Localized kNetmailUnset{
    "NETMAIL: not set, the lists are not submitted.",
    "NETMAIL: nicht gesetzt, die Listen werden nicht gesendet."};

// Point 0 is left out of the text: node 20 of 2:2 reads 2:2/20, its point 3 reads 2:2/20.3.
std::string AddressText(const NetAddress& address) {
  return address.point == 0 ? FormatAddress3D(address)
                            : FormatAddress4D(address);
}

void Submit(const Context& context, NetmailWriter& netmail,
            const Submission& submission, const std::string& file) {
  const std::string address = AddressText(submission.address);
  // The tosser finds the file by the subject alone, whatever its own
  // current directory.
  const std::string path = AbsolutePath(file);
  // A tosser reads the subject as file names apart at blanks: it would
  // look for other files.
  const bool blank = path.find_first_of(" \t") != std::string::npos;
  // Exactly 71 characters still pass. When both conditions hold the blank is reported, so a path
  // of 80 characters with a blank is not called too long.
  if (path.size() > kMaxSubjectLength || blank) {
    context.LogLine(
        LogLevel::kWarning,
        std::string(context.Text(blank ? kPathWithBlank : kPathTooLong)) +
            path + std::string(context.Text(kSubmittingTo)) + address);
    return;
  }
  context.LogLine(LogLevel::kInfo,
                  std::string(context.Text(kSubmitting)) + path +
                      std::string(context.Text(kSubmittingTo)) + address);
  // Start comes first: the attributes and the text line below go into the message it begins, which
  // Store then writes.
  netmail.Start(submission.address, kToName, path);
  MessageArea& area = netmail.area();
  area.SetAttribute(kAttrFileAttached, AttributeSwitch::kSet);
  if (submission.crash) area.SetCrash(AttributeSwitch::kSet);
  if (submission.hold) area.SetAttribute(kAttrHold, AttributeSwitch::kSet);
  if (submission.direct) area.AddTextLine(kDirectKludge);
  // A failed store is logged under the lead given here; the caller goes on with the next file
  // either way.
  static_cast<void>(netmail.Store(kNotWritten));
}

}  // namespace

void SubmitLists(const Context& context, const PublishedLists& published,
                 MessageSerials* runSerials) {
  const Settings& settings = context.settings;
  // This stands before the directory check, so that a setup without SUBMIT lines gets no warning
  // about NETMAIL.
  if (settings.submissions.empty()) return;
  if (settings.netmailDir.empty()) {
    context.LogLine(LogLevel::kWarning, context.Text(kNetmailUnset));
    return;
  }
  NetmailWriter netmail(context, std::nullopt, runSerials);
  for (const Submission& submission : settings.submissions) {
    for (const ListForm form : kListForms) {
      if (!Names(submission, form)) continue;
      const std::string& file = published.Of(form).FileToSend();
      // An empty name means the list was not published, which is warned about; a form the line
      // does not name is passed over silently.
      if (file.empty()) {
        const Localized& notPublished =
            form == ListForm::k3D ? kNotPublished3D : kNotPublished4D;
        context.LogLine(LogLevel::kWarning,
                        std::string(context.Text(notPublished)) +
                            AddressText(submission.address));
        continue;
      }
      Submit(context, netmail, submission, file);
    }
  }
}

}  // namespace tess
