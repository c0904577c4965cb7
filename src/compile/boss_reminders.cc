/*
 * Takes each configured segment source through one decision: forget its entry, wait, log a missing
 * route, or send a netmail to its boss. RemindStaleBosses checks the settings, reads the record
 * and passes the sources to one Reminders object, whose Source method decides with the help of
 * ReadStaleCopy and NoRouteReason. The record in memory is the state they share: Put and Forget
 * change it and set changed_, Send writes it to disk before the first message and after each one
 * stored, and the destructor writes what is still pending. Once a write in Send fails, stopped_
 * holds back further messages and that last write too.
 */
#include "compile/boss_reminders.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "compile/reminder_record.h"
#include "context/log.h"
#include "msgarea/netmail_writer.h"
#include "nodelist/nodelist_index.h"
#include "platform/directory_listing.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "segment/segment_line.h"
#include "segment/stored_segment.h"
#include "util/dates.h"
#include "util/net_address.h"
#include "util/text.h"

namespace tess {
namespace {

constexpr std::string_view kDefaultToName = "SysOp";
constexpr Localized kSubject{"Reminder: pointlist segment ",
                             "Erinnerung: Pointlist-Segment "};
constexpr Localized kNotWritten{"Reminder not written to ",
                                "Erinnerung nicht geschrieben nach "};
constexpr Localized kNoStaleDays{
    "REMIND: STALEDAYS not set, no reminders are sent.",
    "REMIND: STALEDAYS nicht gesetzt, es werden keine Erinnerungen "
    "gesandt."};
constexpr Localized kNoNetmail{
    "REMIND: NETMAIL not set, no reminders are sent.",
    "REMIND: NETMAIL nicht gesetzt, es werden keine Erinnerungen gesandt."};
// Between: the boss, the file, then the age.
constexpr Localized kReminding{"Reminding ", "Erinnere "};
constexpr Localized kRemindingOf{" of ", " an "};
constexpr Localized kRemindingAge{", not updated for ",
                                  ", nicht erneuert seit "};
constexpr Localized kRemindingDays{" days", " Tagen"};
// Between: the boss (or the file alone), the file, then the reason.
constexpr Localized kNoRoute{"No reminder to ", "Keine Erinnerung an "};
constexpr Localized kNoRouteFor{" for ", " fuer "};
constexpr Localized kNotListed{": not in the nodelist",
                               ": fehlt in der Nodeliste"};
constexpr Localized kDown{": listed Down", ": als Down gelistet"};
constexpr Localized kNoBoss{": its segment names no boss",
                            ": das Segment nennt keinen Boss"};
constexpr std::string_view kUnknownBoss = "-";

// Turns the underscores of a nodelist field into blanks: "Node_Keeper" becomes "Node Keeper". An
// empty field gives the default name.
std::string ToNameOf(std::string_view sysopName) {
  std::string name(sysopName);
  for (char& c : name) {
    if (c == '_') c = ' ';
  }
  return name.empty() ? std::string(kDefaultToName) : name;
}

// The reminder text with its placeholders filled; another "%" stays.
std::string FillReminder(std::string_view text, std::string_view fileName,
                         std::string_view day, int32_t age) {
  // Filled in a single pass over the template, so a "%d" inside an inserted file name is not
  // expanded again. "%f: %a days" with NET1.PVT and 40 gives "NET1.PVT: 40 days"; a "%" at the
  // very end has no code behind it and is copied.
  std::string filled;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 1 < text.size()) {
      const char code = text[at + 1];
      if (code == 'f' || code == 'd' || code == 'a') {
        filled += code == 'f'   ? std::string(fileName)
                  : code == 'd' ? std::string(day)
                                : std::to_string(age);
        // Steps onto the code letter; the loop's own increment then moves past it.
        ++at;
        continue;
      }
    }
    filled += text[at];
  }
  return CutText(filled);
}

LocalTime DayOf(const LocalTime& time) {
  return LocalTime{time.year, time.month, time.day, 0, 0, 0, 0};
}

// What a stale copy says of its boss.
struct StaleCopy {
  std::string fileName;
  std::string bossText;  // "-" when the copy names none
  // Left at its default when bossText is "-"; NoRouteReason tests for that text first, so such an
  // address is neither looked up nor written to.
  NetAddress boss;
  std::string sysopName;
  // This and the age are set by Source, not by ReadStaleCopy.
  LocalTime modified;
  int32_t age = 0;
};

bool ReadStaleCopy(const Context& context, const UpdateSource& source,
                   const std::string& path, StaleCopy* copy) {
  FileSystem& files = context.env.files();
  TextLines lines;
  // The compile has named a copy it could not read.
  if (ReadTextLines(files, path, &lines) != 0) return false;
  copy->fileName = source.fileName;
  const std::string boss =
      StoredSegmentBoss(source, context.settings.ownZone, lines.lines);
  // A region source takes its boss from the configuration, whatever the copy says. The point is
  // shown only when there is one: 9:100/5, but 9:100/5.3.
  if (source.kind == SourceKind::kRegion) {
    copy->boss = source.bossAddress;
    copy->bossText = copy->boss.point == 0 ? FormatAddress3D(copy->boss)
                                           : FormatAddress4D(copy->boss);
  } else if (!boss.empty()) {
    copy->boss = ParseNetAddress(boss);
    copy->bossText = boss;
  } else {
    copy->bossText = kUnknownBoss;
  }
  for (const std::string_view line : lines.lines) {
    const StoredLineKind kind = ClassifyStoredLine(line);
    if (kind == StoredLineKind::kHost || kind == StoredLineKind::kRegion) {
      copy->sysopName = std::string(SplitNodelistFields(line).sysopName);
      // Stops at the first host or region line even when its name is empty; ToNameOf then supplies
      // the default.
      break;
    }
  }
  return true;
}

class Reminders {
 public:
  Reminders(const Context& context, NewestNodelist& nodelist,
            ReminderRecord record, MessageSerials* runSerials)
      : context_(context),
        nodelist_(nodelist),
        record_(std::move(record)),
        today_(DayOf(context.env.Now())),
        runSerials_(runSerials) {}

  // Saves what Send did not: removed entries, new no-route entries and corrected days. After a
  // failed write it does not try again, and a failure here has no caller left to return to.
  ~Reminders() {
    if (changed_ && !stopped_) {
      static_cast<void>(WriteReminderRecord(context_, record_));
    }
  }

  void Source(const UpdateSource& source, DirectoryListing& stored) {
    const Settings& settings = context_.settings;
    FileSystem& files = context_.env.files();
    const std::string path = stored.Find(source.fileName);
    LocalTime modified;
    if (path.empty()) {
      Forget(source.fileName);
      return;
    }
    // Without a date the age is unknown, so the entry stays as it is, neither forgotten nor
    // renewed.
    if (!files.ModifiedTime(path, &modified)) return;
    const int32_t age = DaysBetween(modified, context_.env.Now());
    if (!IsStaleSegment(age, settings.staleDays)) {
      Forget(source.fileName);
      return;
    }
    StaleCopy copy;
    if (!ReadStaleCopy(context_, source, path, &copy)) return;
    copy.modified = modified;
    copy.age = age;

    // May point into record_, so it must not be read after a Put or Remove; the paths below that
    // change the record return right after.
    const ReminderEntry* entry = record_.Find(source.fileName);
    // Only a sent reminder starts a waiting period. With STALEDAYS 30, 30 days since the last one
    // still wait and 31 send. A no-route entry skips this, so the reminder goes out at the first
    // compile that finds a route.
    if (entry != nullptr && entry->kind == ReminderKind::kSent) {
      const int32_t since = DaysBetween(entry->day, today_);
      if (since < 0) {
        // The clock went back: the day ahead counts as today.
        Put(copy, ReminderKind::kSent);
        return;
      }
      if (!IsStaleSegment(since, settings.staleDays)) return;
    }
    const std::optional<Localized> noRoute = NoRouteReason(copy);
    if (noRoute.has_value()) {
      // Already reported. A sent entry does not end here: it is reported once and replaced by a
      // no-route entry.
      if (entry != nullptr && entry->kind == ReminderKind::kNoRoute) return;
      std::string text(context_.Text(kNoRoute));
      // Gives "No reminder to 9:100/5 for NET1.PVT: listed Down", or just "No reminder to
      // NET1.PVT: its segment names no boss".
      if (copy.bossText != kUnknownBoss) {
        text += copy.bossText;
        text += context_.Text(kNoRouteFor);
      }
      text += copy.fileName;
      text += context_.Text(*noRoute);
      context_.LogLine(LogLevel::kWarning, text);
      Put(copy, ReminderKind::kNoRoute);
      return;
    }
    Send(copy);
  }

 private:
  void Forget(const std::string& fileName) {
    if (record_.Remove(fileName)) changed_ = true;
  }

  // Dates the entry with the day of this run, from which the next wait is counted, not with the
  // date of the copy.
  void Put(const StaleCopy& copy, ReminderKind kind) {
    record_.Put(ReminderEntry{copy.fileName, copy.bossText, today_, kind});
    changed_ = true;
  }

  // Why no reminder can reach the boss; nullopt when one can.
  std::optional<Localized> NoRouteReason(const StaleCopy& copy) {
    if (copy.bossText == kUnknownBoss) return kNoBoss;
    if (context_.settings.nodelistName.empty()) return std::nullopt;
    const NodelistIndex* index = nullptr;
    // An index that cannot be had proves nothing about the boss, so the reminder is not held back.
    if (nodelist_.Index(&index) != 0 || index == nullptr) return std::nullopt;
    // The lookup is for the node, so 9:100/5.3 is checked as 9:100/5; the message still goes to
    // the full address in the copy.
    NetAddress node = copy.boss;
    node.point = 0;
    switch (index->StandingOf(node)) {
      case BossStanding::kListed:
        return std::nullopt;
      case BossStanding::kDown:
        return kDown;
      case BossStanding::kNotListed:
        break;
    }
    // Missing from a nodelist cut short is not gone.
    if (!nodelist_.complete()) return std::nullopt;
    return kNotListed;
  }

  void Send(const StaleCopy& copy) {
    if (stopped_) return;
    if (!recordWritable_) {
      // A record that cannot be written would send this reminder again at
      // every compile.
      if (!WriteReminderRecord(context_, record_)) {
        stopped_ = true;
        return;
      }
      recordWritable_ = true;
      // That write also saved the changes made by earlier sources.
      changed_ = false;
    }
    const Settings& settings = context_.settings;
    const std::string day =
        DateText(copy.modified) + " " + std::to_string(copy.modified.year);
    context_.LogLine(LogLevel::kInfo,
                     std::string(context_.Text(kReminding)) + copy.bossText +
                         std::string(context_.Text(kRemindingOf)) +
                         copy.fileName +
                         std::string(context_.Text(kRemindingAge)) +
                         std::to_string(copy.age) +
                         std::string(context_.Text(kRemindingDays)));
    // Created for the first message and reused for the rest, so a run with nothing to send makes
    // no writer.
    if (!netmail_) {
      netmail_ =
          std::make_unique<NetmailWriter>(context_, std::nullopt, runSerials_);
    }
    netmail_->Start(copy.boss, ToNameOf(copy.sysopName),
                    std::string(context_.Text(kSubject)) + copy.fileName);
    MessageArea& area = netmail_->area();
    area.AddTextLine(
        FillReminder(settings.replyTexts.Get(settings.language, kReplyReminder),
                     copy.fileName, day, copy.age));
    area.AddTextLine("");
    area.AddTextLine(
        settings.replyTexts.Get(settings.language, kReplyReminderAsk));
    area.AddTextLine("");
    // No entry is made for a message that was not stored, so the next compile tries again.
    if (!netmail_->Store(kNotWritten)) return;
    Put(copy, ReminderKind::kSent);
    if (!WriteReminderRecord(context_, record_)) {
      stopped_ = true;
      return;
    }
    changed_ = false;
  }

  const Context& context_;
  NewestNodelist& nodelist_;
  ReminderRecord record_;
  // Taken once, so a run that passes midnight still dates its entries alike.
  const LocalTime today_;
  MessageSerials* runSerials_;
  std::unique_ptr<NetmailWriter> netmail_;
  bool changed_ = false;         // the record differs from its file
  bool recordWritable_ = false;  // written once in this run
  bool stopped_ = false;         // it could not be written
};

}  // namespace

void RemindStaleBosses(const Context& context, NewestNodelist& nodelist,
                       MessageSerials* runSerials) {
  const Settings& settings = context.settings;
  if (!settings.remindBosses) return;
  if (settings.staleDays <= 0) {
    context.LogLine(LogLevel::kWarning, context.Text(kNoStaleDays));
    return;
  }
  if (settings.netmailDir.empty()) {
    context.LogLine(LogLevel::kWarning, context.Text(kNoNetmail));
    return;
  }
  std::optional<ReminderRecord> record = ReadReminderRecord(context);
  if (!record.has_value()) return;
  // One listing serves the lookups of all sources.
  DirectoryListing stored(context.env.files(), settings.updateDir);
  Reminders reminders(context, nodelist, std::move(*record), runSerials);
  std::set<std::string> seen;
  for (const UpdateSource& source : settings.updateSources) {
    if (source.kind == SourceKind::kData) continue;
    // A file two lines name is one segment, reminded of once.
    if (!seen.insert(UpperCase(source.fileName)).second) continue;
    reminders.Source(source, stored);
  }
}

}  // namespace tess
