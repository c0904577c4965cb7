/*
 * Builds day file names, finds the day files of a base name and reads the publication date out of
 * one. Finding works in two steps: a wide wildcard search on the file system, then a strict check
 * of what stands behind the base name and its dot. Reading the date walks the lines only as far as
 * the header and hands that line to FindDateText.
 */
#include "listfile/day_files.h"

#include <algorithm>
#include <utility>

#include "listfile/list_header.h"
#include "platform/path.h"
#include "platform/text_file.h"
#include "util/text.h"

namespace tess {

namespace {

constexpr size_t kMaxDayDigits = 3;

// The day number of an extension of one to three digits; nullopt for any
// other extension.
std::optional<int> DayOfExtension(std::string_view extension) {
  if (extension.empty() || extension.size() > kMaxDayDigits) {
    return std::nullopt;
  }
  // The digits must fill the whole extension: "14x" gives a run of 2 out of 3 characters and is
  // turned away, "045" gives 45.
  const DigitRun run = ReadDigits(extension, 999);
  if (run.length != extension.size()) return std::nullopt;
  return static_cast<int>(run.value);
}

}  // namespace

std::string DayText(int dayNumber) {
  return ZeroPadded(dayNumber, kDayTextWidth);
}

std::string DayFileName(std::string_view prefix, std::string_view dayText) {
  std::string name(prefix);
  name.push_back('.');
  name.append(dayText);
  return name;
}

std::vector<DayFile> ListDayFiles(FileSystem& files, const std::string& prefix,
                                  DayZero dayZero) {
  std::vector<DayFile> found;
  const size_t baseLength = BaseName(prefix).size();
  // The pattern takes more than day files ("NODELIST.Z62"); the extension
  // decides.
  for (std::string& path : files.FindMatching(prefix + ".*")) {
    const std::string name = BaseName(path);
    // Drops "PNTLST3D" and "PNTLST3D.", which have no extension to judge, and keeps the substr
    // below within the name.
    if (name.size() <= baseLength + 1) continue;
    const std::optional<int> day =
        DayOfExtension(std::string_view(name).substr(baseLength + 1));
    if (!day || (*day == 0 && dayZero == DayZero::kLeftOut)) continue;
    // The path can be moved from because `name` is a copy of its own.
    found.push_back({std::move(path), *day});
  }
  return found;
}

int ReadHeaderDate(FileSystem& files, const std::string& path, int lineNumber,
                   std::optional<CalendarDate>* date) {
  *date = std::nullopt;
  int seen = 0;
  std::string wanted;
  // Returning false ends the walk, so a long list is not read beyond its header line.
  const int error = ForEachTextLine(files, path, [&](std::string&& line) {
    if (++seen < lineNumber) return true;
    wanted = std::move(line);
    return false;
  });
  if (error == 0 && seen >= lineNumber) *date = FindDateText(wanted);
  return error;
}

}  // namespace tess
