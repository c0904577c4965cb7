#include "run/region_overview.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compile/reminder_record.h"
#include "context/log.h"
#include "nodelist/nodelist_index.h"
#include "platform/directory_listing.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "segment/stored_segment.h"
#include "update/segment_store.h"
#include "util/dates.h"
#include "util/text.h"

namespace tess {

namespace {

enum Column {
  kFakenetColumn,
  kFileColumn,
  kBossColumn,
  kDateColumn,
  kAgeColumn,
  kStaleColumn,
  kPointsColumn,
  kRejectedColumn,
  kStandingColumn,
  kRemindedColumn,
  kColumnCount
};

struct ColumnForm {
  Localized heading;
  bool rightAligned;
  // The blanks in front; the stale mark stands right behind the age.
  int gap;
};

constexpr std::array<ColumnForm, kColumnCount> kColumns = {{
    {{"Fake", "Fake"}, true, 0},
    {{"File", "Datei"}, false, 1},
    {{"Boss", "Boss"}, false, 1},
    {{"Stored", "Stand"}, false, 1},
    {{"Days", "Tage"}, true, 1},
    {{"", ""}, false, 0},
    {{"Pts", "Pkt"}, true, 1},
    {{"Rejected", "Abgelehnt"}, false, 1},
    {{"Nodelist", "Nodeliste"}, false, 1},
    {{"Reminded", "Erinnert"}, false, 1},
}};

constexpr std::string_view kUnknown = "-";
constexpr std::string_view kStaleMark = "*";
constexpr std::string_view kNoDate = "?";
constexpr Localized kNeverSent{"never sent", "nie gesandt"};
constexpr Localized kNoneStored{"none", "keine"};
constexpr Localized kUnreadable{"unreadable", "unlesbar"};
constexpr Localized kListed{"listed", "gelistet"};
constexpr Localized kDown{"Down", "Down"};
constexpr Localized kNotListed{"not listed", "fehlt"};
constexpr Localized kNotSure{"not sure", "unklar"};
constexpr Localized kNoNodelist{"no nodelist", "keine"};
constexpr Localized kNoRoute{"no route", "kein Weg"};
constexpr Localized kUpdateNotSet{"UPDATE not set: no stored copies to show.",
                                  "UPDATE nicht gesetzt: keine gespeicherten "
                                  "Kopien zu zeigen."};
constexpr Localized kTotalSources{"Sources ", "Quellen "};
constexpr Localized kTotalStored{", stored ", ", gespeichert "};
constexpr Localized kTotalPoints{", points ", ", Points "};
constexpr Localized kTotalRejected{", rejected ", ", abgelehnt "};
constexpr Localized kTotalGone{", not listed/Down ", ", fehlt/Down "};
constexpr Localized kTotalStale{", stale (*) ", ", veraltet (*) "};

using Row = std::array<std::string, kColumnCount>;

struct Totals {
  int sources = 0;
  int stored = 0;
  int64_t points = 0;
  int rejected = 0;
  int gone = 0;
  int stale = 0;
};

// "05 Jun 1998": the log's date with the year, which a copy left for
// months needs.
std::string LongDateText(const LocalTime& time) {
  return DateText(time) + " " + std::to_string(time.year);
}

// The bosses' standing in the run's nodelist, read at the first question.
class Standings {
 public:
  Standings(const Context& context, NewestNodelist& nodelist)
      : context_(context), nodelist_(nodelist) {}

  // The standing of `boss` as the overview names it; counts the gone.
  std::string_view Of(const NetAddress& boss, Totals* totals) {
    if (!read_) {
      read_ = true;
      // Without a NODELIST setting there is no file to look for.
      // A nodelist that cannot be read is named like a missing one.
      if (!context_.settings.nodelistName.empty()) {
        static_cast<void>(nodelist_.Index(&index_));
      }
    }
    if (index_ == nullptr) return context_.Text(kNoNodelist);
    switch (index_->StandingOf(boss)) {
      case BossStanding::kListed:
        return context_.Text(kListed);
      case BossStanding::kDown:
        ++totals->gone;
        return context_.Text(kDown);
      case BossStanding::kNotListed:
        break;
    }
    // Missing from a nodelist cut short is not gone (newest_nodelist.h).
    if (!nodelist_.complete()) return context_.Text(kNotSure);
    ++totals->gone;
    return context_.Text(kNotListed);
  }

 private:
  const Context& context_;
  NewestNodelist& nodelist_;
  bool read_ = false;
  const NodelistIndex* index_ = nullptr;
};

// The directories -S looks into, each read once for all sources.
struct Directories {
  WasteCopies waste;
  DirectoryListing stored;
  // With REMIND: what the reminder record holds; nullopt when it cannot
  // be trusted (then every row shows kNoDate).
  std::optional<ReminderRecord> reminders;
};

// The day of the source's last reminder, "no route" when none could go,
// "-" when none was sent.
std::string RemindedText(const Context& context, const UpdateSource& source,
                         const Directories& directories) {
  if (!directories.reminders.has_value()) return std::string(kNoDate);
  const ReminderEntry* entry = directories.reminders->Find(source.fileName);
  if (entry == nullptr) return std::string(kUnknown);
  if (entry->kind == ReminderKind::kNoRoute) {
    return std::string(context.Text(kNoRoute));
  }
  return LongDateText(entry->day);
}

Row SourceRow(const Context& context, const UpdateSource& source,
              Directories& directories, Standings& standings, Totals* totals) {
  const Settings& settings = context.settings;
  FileSystem& files = context.env.files();
  const LocalTime now = context.env.Now();
  Row row;
  row[kFakenetColumn] = std::to_string(source.fakenet);
  row[kFileColumn] = source.fileName;
  row[kRejectedColumn] = kUnknown;
  if (settings.remindBosses) {
    row[kRemindedColumn] = RemindedText(context, source, directories);
  }

  // An unset directory is not looked into: a bare name would be looked for
  // in the current directory.
  if (!settings.wasteDir.empty()) {
    // Most sources have nothing waiting: one reading of the directory
    // answers them all.
    const std::string rejected = directories.waste.Find(source.fileName);
    LocalTime modified;
    if (!rejected.empty()) {
      ++totals->rejected;
      row[kRejectedColumn] = files.ModifiedTime(rejected, &modified)
                                 ? LongDateText(modified)
                                 : std::string(kNoDate);
    }
  }

  std::string stored;
  if (!settings.updateDir.empty()) {
    stored = directories.stored.Find(source.fileName);
  }
  TextLines lines;
  if (stored.empty()) {
    row[kDateColumn] = context.Text(
        row[kRejectedColumn] != kUnknown ? kNoneStored : kNeverSent);
  } else if (ReadTextLines(files, stored, &lines) != 0) {
    row[kDateColumn] = context.Text(kUnreadable);
  } else {
    ++totals->stored;
    LocalTime modified;
    if (files.ModifiedTime(stored, &modified)) {
      const int32_t age = DaysBetween(modified, now);
      row[kDateColumn] = LongDateText(modified);
      row[kAgeColumn] = std::to_string(age);
      if (IsStaleSegment(age, settings.staleDays)) {
        ++totals->stale;
        row[kStaleColumn] = kStaleMark;
      }
    } else {
      row[kDateColumn] = kNoDate;
    }
    const int64_t points = std::count_if(
        lines.lines.begin(), lines.lines.end(), [](std::string_view line) {
          return ClassifyStoredLine(line) == StoredLineKind::kPoint;
        });
    totals->points += points;
    row[kPointsColumn] = std::to_string(points);
  }

  // A REGION source names its boss; a HOST source's boss is known only from
  // its stored copy.
  const std::string boss =
      StoredSegmentBoss(source, settings.ownZone, lines.lines);
  if (boss.empty()) {
    row[kBossColumn] = kUnknown;
    row[kStandingColumn] = kUnknown;
  } else {
    row[kBossColumn] = boss;
    NetAddress address = source.kind == SourceKind::kRegion
                             ? source.bossAddress
                             : ParseNetAddress(boss);
    address.point = 0;
    row[kStandingColumn] = standings.Of(address, totals);
  }
  return row;
}

std::string RowText(const Row& row,
                    const std::array<size_t, kColumnCount>& widths) {
  std::string text;
  for (int column = 0; column < kColumnCount; ++column) {
    const ColumnForm& form = kColumns[column];
    const int width = static_cast<int>(widths[column]);
    text.append(static_cast<size_t>(form.gap), ' ');
    text += form.rightAligned ? AlignRight(row[column], width)
                              : AlignLeft(row[column], width);
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TotalsText(const Context& context, const Totals& totals) {
  std::string text(context.Text(kTotalSources));
  text += std::to_string(totals.sources);
  text += context.Text(kTotalStored);
  text += std::to_string(totals.stored);
  text += context.Text(kTotalPoints);
  text += std::to_string(totals.points);
  text += context.Text(kTotalRejected);
  text += std::to_string(totals.rejected);
  text += context.Text(kTotalGone);
  text += std::to_string(totals.gone);
  text += context.Text(kTotalStale);
  text += std::to_string(totals.stale);
  return text;
}

}  // namespace

void ShowRegionOverview(const Context& context, NewestNodelist& nodelist) {
  const Settings& settings = context.settings;
  if (settings.updateDir.empty()) {
    context.LogLine(LogLevel::kWarning, context.Text(kUpdateNotSet));
  }
  // All rows are gathered before the first is shown: what the nodelist
  // says of itself then stands above the table, not inside it.
  std::vector<Row> rows;
  Row heading;
  for (int column = 0; column < kColumnCount; ++column) {
    heading[column] = context.Text(kColumns[column].heading);
  }
  // Without REMIND the column is not there at all.
  if (!settings.remindBosses) heading[kRemindedColumn].clear();
  rows.push_back(heading);
  Totals totals;
  Standings standings(context, nodelist);
  Directories directories{
      WasteCopies(context),
      DirectoryListing(context.env.files(), settings.updateDir),
      settings.remindBosses ? ReadReminderRecord(context)
                            : std::optional<ReminderRecord>(ReminderRecord{})};
  for (const UpdateSource& source : settings.updateSources) {
    if (source.kind == SourceKind::kData) continue;
    ++totals.sources;
    rows.push_back(SourceRow(context, source, directories, standings, &totals));
  }

  std::array<size_t, kColumnCount> widths{};
  for (const Row& row : rows) {
    for (int column = 0; column < kColumnCount; ++column) {
      widths[column] = std::max(widths[column], row[column].size());
    }
  }
  Console& console = context.env.console();
  for (const Row& row : rows) {
    console.Write(RowText(row, widths));
    console.NewLine();
  }
  console.Write(TotalsText(context, totals));
  console.NewLine();
}

}  // namespace tess
