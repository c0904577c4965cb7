#include "compile/old_lists.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "context/log.h"
#include "listfile/day_files.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/path.h"
#include "util/calendar_text.h"
#include "util/dates.h"
#include "util/text.h"

namespace tess {

namespace {

constexpr size_t kArchiveDayDigits = 2;

constexpr Localized kDeleted{"Old file deleted: ", "Alte Datei geloescht: "};
constexpr Localized kNotDeleted{"Cannot delete old file ",
                                "Fehler beim Loeschen der alten Datei "};

struct Dated {
  std::string path;
  int dayNumber = 0;
  CalendarDate date;
};

int32_t DayNumberOf(const CalendarDate& date) {
  return DayNumber(date.year, date.month, date.day);
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}

// The entries `directory` + `base` + "." + an archive extension that
// `fits`, files only.
template <typename Fits>
std::vector<std::string> ArchivesOf(FileSystem& files,
                                    const std::string& directory,
                                    const std::string& base, Fits fits) {
  std::vector<std::string> paths;
  if (base.empty()) return paths;
  for (const std::string& path : files.FindMatching(directory + base + ".*")) {
    const std::string name = BaseName(path);
    if (name.size() > base.size() + 1 &&
        fits(std::string_view(name).substr(base.size() + 1)) &&
        files.EntryKindOf(path) == EntryKind::kFile) {
      paths.push_back(path);
    }
  }
  return paths;
}

// The day files `directory` + `base` + "." + day text that are files, with
// the date of their `headerLine`; those without one are left out.  Day 0
// counts: whatever its name, an old list goes.
std::vector<Dated> DatedDayFiles(FileSystem& files,
                                 const std::string& directory,
                                 const std::string& base, int headerLine) {
  std::vector<Dated> dated;
  if (base.empty()) return dated;
  for (DayFile& file :
       ListDayFiles(files, directory + base, DayZero::kListed)) {
    if (files.EntryKindOf(file.path) != EntryKind::kFile) continue;
    std::optional<CalendarDate> date;
    // A file that cannot be read is as one without a date: it stays.
    if (ReadHeaderDate(files, file.path, headerLine, &date) == 0 && date) {
      dated.push_back({std::move(file.path), file.dayNumber, *date});
    }
  }
  return dated;
}

// A file this run sends on is named by the subject of its message and
// must be there when the mailer sends it: `submitted` keeps it, by any of
// its names.
void Delete(const Context& context, const std::string& path,
            const std::vector<std::string>& submitted) {
  FileSystem& files = context.env.files();
  for (const std::string& kept : submitted) {
    if (kept == path || files.SameFile(kept, path)) return;
  }
  const int error = DeleteFile(context.env.files(), path);
  if (error == 0) {
    context.LogLine(LogLevel::kInfo,
                    std::string(context.Text(kDeleted)) + path);
  } else {
    context.LogLine(LogLevel::kWarning,
                    FailureText(context.Text(kNotDeleted), path, error));
  }
}

}  // namespace

void DeleteOldLists(const Context& context, const PublicationDay& day,
                    std::optional<int> previousDay, OldArchives archives,
                    const PublishedLists& published) {
  const Settings& settings = context.settings;
  FileSystem& files = context.env.files();
  if (settings.keepDays <= 0) return;
  const std::vector<std::string> submitted =
      FilesToSubmit(settings.submissions, published);
  const CalendarDate today{day.year, day.month, day.day};
  // By day numbers in 64 bits: any KEEPDAYS the configuration takes (up to
  // 2^31 - 1) reaches back before every date, without a walk through the
  // calendar day by day.
  const int64_t cutoff = int64_t{DayNumberOf(today)} - settings.keepDays;
  const auto tooOld = [cutoff](const CalendarDate& date) {
    return DayNumberOf(date) < cutoff;
  };
  for (const std::string* base : {&settings.list3DName, &settings.list4DName}) {
    const std::vector<Dated> lists =
        DatedDayFiles(files, settings.listDir, *base, kHeaderLineOfAList);
    if (lists.empty()) continue;
    // The next pointdiff starts from the newest.
    const auto newest = std::max_element(
        lists.begin(), lists.end(),
        [](const Dated& a, const Dated& b) { return a.date < b.date; });
    // Today's start from the previous day's, which a second compile of the
    // day (a late update) reads again.
    const auto fromToday = [&](const Dated& list) {
      return previousDay && list.dayNumber == *previousDay;
    };
    for (auto list = lists.begin(); list != lists.end(); ++list) {
      if (list != newest && !fromToday(*list) && tooOld(list->date)) {
        Delete(context, list->path, submitted);
      }
    }
  }
  for (const std::string* base : {&settings.diff3DName, &settings.diff4DName}) {
    for (const Dated& diff :
         DatedDayFiles(files, settings.listDir, *base, kHeaderLineOfADiff)) {
      if (tooOld(diff.date)) Delete(context, diff.path, submitted);
    }
  }
  if (settings.arcExtension.empty() || archives == OldArchives::kKeep) return;
  const std::string letter = UpperCase(settings.arcExtension.substr(0, 1));
  const auto archive = [&letter](std::string_view extension) {
    return extension.size() == 1 + kArchiveDayDigits &&
           UpperCase(extension.substr(0, 1)) == letter &&
           AllDigits(extension.substr(1));
  };
  for (const std::string* base : {&settings.list3DName, &settings.list4DName,
                                  &settings.diff3DName, &settings.diff4DName}) {
    std::vector<std::pair<std::string, LocalTime>> written;
    for (std::string& path :
         ArchivesOf(files, settings.archiveDir, *base, archive)) {
      LocalTime time;
      if (files.ModifiedTime(path, &time)) {
        written.emplace_back(std::move(path), time);
      }
    }
    const auto order = [](const LocalTime& t) {
      return std::tuple(t.year, t.month, t.day, t.hour, t.minute, t.second,
                        t.hundredths);
    };
    // The newest stays whatever its age: with an archiver that failed
    // before, or packing that was left off, it may be the only one.
    const auto newest = std::max_element(
        written.begin(), written.end(), [&order](const auto& a, const auto& b) {
          return order(a.second) < order(b.second);
        });
    for (auto file = written.begin(); file != written.end(); ++file) {
      const LocalTime& time = file->second;
      if (file != newest &&
          tooOld(CalendarDate{time.year, time.month, time.day})) {
        Delete(context, file->first, submitted);
      }
    }
  }
}

}  // namespace tess
