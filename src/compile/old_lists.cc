#include "compile/old_lists.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar_text.h"
#include "core/files.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace tess {

namespace {

constexpr size_t kMaxDayDigits = 3;
constexpr size_t kArchiveDayDigits = 2;
// The new list's header in a pointdiff: old header, "D1", "A1", new header.
constexpr int kNewHeaderLineOfADiff = 4;

constexpr Localized kDeleted{"Old file deleted: ", "Alte Datei geloescht: "};
constexpr Localized kNotDeleted{"Cannot delete old file ",
                                "Fehler beim Loeschen der alten Datei "};

struct Dated {
  std::string path;
  CalendarDate date;
};

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}

// The entries `directory` + `base` + "." + an extension that `fits`.
template <typename Fits>
std::vector<std::string> FilesOf(FileSystem& files,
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

// The date in the `lineNumber`-th line of the file.
std::optional<CalendarDate> DateInLine(FileSystem& files,
                                       const std::string& path,
                                       int lineNumber) {
  int seen = 0;
  std::string wanted;
  if (ForEachTextLine(files, path,
                      [&](std::string&& line) {
                        if (++seen < lineNumber) return true;
                        wanted = std::move(line);
                        return false;
                      }) != 0 ||
      seen < lineNumber) {
    return std::nullopt;
  }
  return FindDateText(wanted);
}

std::vector<Dated> DatedFiles(FileSystem& files,
                              const std::vector<std::string>& paths,
                              int lineNumber) {
  std::vector<Dated> dated;
  for (const std::string& path : paths) {
    if (const auto date = DateInLine(files, path, lineNumber)) {
      dated.push_back({path, *date});
    }
  }
  return dated;
}

void Delete(const Context& context, const std::string& path) {
  const int error = DeleteFile(context.env.files(), path);
  if (error == 0) {
    context.LogLine(LogLevel::kInfo,
                    std::string(context.Text(kDeleted)) + path);
  } else {
    context.LogLine(LogLevel::kWarning, std::string(context.Text(kNotDeleted)) +
                                            path + ": " + ErrorText(error));
  }
}

}  // namespace

void DeleteOldLists(const Context& context, const PublicationDay& day) {
  const Settings& settings = context.settings;
  FileSystem& files = context.env.files();
  if (settings.keepDays <= 0) return;
  const PublicationDay earliest = DaysBefore(day, settings.keepDays);
  const CalendarDate cutoff{earliest.year, earliest.month, earliest.day};
  const auto dayNumber = [](std::string_view extension) {
    return extension.size() <= kMaxDayDigits && AllDigits(extension);
  };

  for (const std::string* base : {&settings.list3DName, &settings.list4DName}) {
    std::vector<Dated> lists = DatedFiles(
        files, FilesOf(files, settings.listDir, *base, dayNumber), 1);
    if (lists.empty()) continue;
    // The newest stays whatever its age.
    const auto newest = std::max_element(
        lists.begin(), lists.end(),
        [](const Dated& a, const Dated& b) { return a.date < b.date; });
    for (auto list = lists.begin(); list != lists.end(); ++list) {
      if (list != newest && list->date < cutoff) Delete(context, list->path);
    }
  }
  for (const std::string* base : {&settings.diff3DName, &settings.diff4DName}) {
    for (const Dated& diff :
         DatedFiles(files, FilesOf(files, settings.listDir, *base, dayNumber),
                    kNewHeaderLineOfADiff)) {
      if (diff.date < cutoff) Delete(context, diff.path);
    }
  }
  if (settings.arcExtension.empty()) return;
  const std::string letter = UpperCase(settings.arcExtension.substr(0, 1));
  const auto archive = [&letter](std::string_view extension) {
    return extension.size() == 1 + kArchiveDayDigits &&
           UpperCase(extension.substr(0, 1)) == letter &&
           AllDigits(extension.substr(1));
  };
  for (const std::string* base : {&settings.list3DName, &settings.list4DName,
                                  &settings.diff3DName, &settings.diff4DName}) {
    for (const std::string& path :
         FilesOf(files, settings.archiveDir, *base, archive)) {
      LocalTime written;
      if (files.ModifiedTime(path, &written) &&
          CalendarDate{written.year, written.month, written.day} < cutoff) {
        Delete(context, path);
      }
    }
  }
}

}  // namespace tess
