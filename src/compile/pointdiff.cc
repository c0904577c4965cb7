/*
 * Works out the difference between an older list and the new one and writes it as commands a
 * receiver applies to the older file. FindPreviousDay picks the older day; the caller reads both
 * lists with ReadListText and hands them to PreparePointdiff, which gets the blocks of equal lines
 * from MatchLists and the text from EmitPointdiff. The result owns its strings, so BuildPointdiff
 * can log and write it after the lists are gone. Whatever no block covers is deleted from the
 * older side and added from the new one, so the pairing rules affect the length of a pointdiff,
 * not what it rebuilds.
 */
#include "compile/pointdiff.h"

#include <errno.h>

#include <string_view>
#include <utility>

#include "compile/list_writer.h"
#include "listfile/day_files.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "util/calendar_text.h"
#include "util/language.h"

namespace tess {

namespace {

constexpr Localized kCreating3D{"Creating 3D-pointdiff.",
                                "Erstelle 3D-Pointdiff."};
constexpr Localized kCreating4D{"Creating 4D-pointdiff.",
                                "Erstelle 4D-Pointdiff."};
// Each followed by a path, then the second part.
constexpr Localized kNewListUnreadable{"Pointlist ", "Pointliste "};
constexpr Localized kNewListUnreadableEnd{
    " cannot be read, no pointdiff made.",
    " nicht lesbar, kein Pointdiff erstellt."};
constexpr Localized kDiffNotWritten{"Pointdiff ", "Pointdiff "};
constexpr Localized kDiffNotWrittenEnd{" could not be written: ",
                                       " konnte nicht geschrieben werden: "};

constexpr std::string_view kBareComment = ";";
constexpr std::string_view kBareSectionComment = ";S";
// How many lines of the scan may be passed before an older ";" is still
// paired with a new one.
constexpr uint32_t kBareCommentReach3D = 1;
constexpr uint32_t kBareCommentReach4D = 3;

// The scan's rules for the comment lines that occur everywhere in a list:
// pairing them freely would tie the new list to far-away places of the
// older one.  `line` is both the older and the new line (they are equal).
bool IsRefused(std::string_view line, uint32_t oldLine, uint32_t newLine,
               uint32_t scanned, RefusalRules rules) {
  if (line == kBareSectionComment) {
    // An older ";S" is taken only in front of the new line's place (in 3D
    // also as the very first line scanned).
    if (rules == RefusalRules::k3D) {
      return oldLine >= newLine && scanned > kBareCommentReach3D;
    }
    return oldLine >= newLine;
  }
  if (line == kBareComment) {
    return scanned > (rules == RefusalRules::k3D ? kBareCommentReach3D
                                                 : kBareCommentReach4D);
  }
  return false;
}

// Leaves out a count of zero, so callers pass plain differences without testing for an empty gap.
void AppendCount(std::vector<std::string>* lines, char command, int64_t count) {
  if (count > 0) lines->push_back(command + std::to_string(count));
}

// Lines `first`..`last` (counted from 1) of `list`, after their "A" count.
void AppendAdded(std::vector<std::string>* lines,
                 const std::vector<std::string_view>& list, uint32_t first,
                 uint32_t last) {
  if (last < first) return;
  AppendCount(lines, 'A', int64_t{last} - first + 1);
  lines->insert(lines->end(), list.begin() + (first - 1), list.begin() + last);
}

}  // namespace

// Walks the new list once. A new line without a partner is passed over while the scan position in
// the older list stays where it is; a found pair grows into a block, and both sides go on behind
// it. That keeps the blocks in order and apart.
std::vector<DiffBlock> MatchLists(const std::vector<std::string_view>& oldList,
                                  const std::vector<std::string_view>& newList,
                                  RefusalRules rules) {
  // Line numbers count from 1 as in the pointdiff, the header being 1.
  const auto oldLine = [&](uint32_t i) { return oldList[i - 1]; };
  const auto newLine = [&](uint32_t i) { return newList[i - 1]; };
  const uint32_t oldCount = static_cast<uint32_t>(oldList.size());
  const uint32_t newCount = static_cast<uint32_t>(newList.size());

  std::vector<DiffBlock> blocks;
  uint32_t previousNewEnd = 1;
  uint32_t previousOldEnd = 1;
  uint32_t scanStart = 2;
  uint32_t n = 2;
  // At the block limit the rest of both lists stays unpaired; the tail of EmitPointdiff deletes
  // and adds it.
  while (n <= newCount && blocks.size() < kMaxDiffBlocks) {
    uint32_t match = 0;
    for (uint32_t m = scanStart, scanned = 1;
         m <= oldCount && scanned <= kDiffScanWindow; ++m, ++scanned) {
      if (oldLine(m) == newLine(n) &&
          !IsRefused(newLine(n), m, n, scanned, rules)) {
        match = m;
        break;
      }
    }
    if (match == 0) {
      ++n;
      continue;
    }

    DiffBlock block{n, n, match, match};
    // Unmatched lines on both sides may hold equal lines that the scan
    // skipped (or refused); the block takes them in.
    if (previousNewEnd + 1 < n && previousOldEnd + 1 < match) {
      while (block.newStart - 1 > previousNewEnd &&
             block.oldStart - 1 > previousOldEnd &&
             newLine(block.newStart - 1) == oldLine(block.oldStart - 1)) {
        --block.newStart;
        --block.oldStart;
      }
    }
    // Growing forward does not ask IsRefused: a comment line right behind a paired line belongs to
    // the same run, so unchanged text is copied in one piece.
    while (block.newEnd < newCount && block.oldEnd < oldCount &&
           newLine(block.newEnd + 1) == oldLine(block.oldEnd + 1)) {
      ++block.newEnd;
      ++block.oldEnd;
    }
    blocks.push_back(block);
    previousNewEnd = block.newEnd;
    previousOldEnd = block.oldEnd;
    scanStart = block.oldEnd + 1;
    n = block.newEnd + 1;
  }
  return blocks;
}

std::vector<std::string> EmitPointdiff(
    const std::vector<std::string_view>& oldList,
    const std::vector<std::string_view>& newList,
    const std::vector<DiffBlock>& blocks) {
  std::vector<std::string> lines = {std::string(oldList.front()), "D1", "A1",
                                    std::string(newList.front())};
  uint32_t previousNew = 1;
  uint32_t previousOld = 1;
  for (const DiffBlock& block : blocks) {
    AppendCount(&lines, 'D', int64_t{block.oldStart} - previousOld - 1);
    AppendAdded(&lines, newList, previousNew + 1, block.newStart - 1);
    AppendCount(&lines, 'C', int64_t{block.newEnd} - block.newStart + 1);
    previousNew = block.newEnd;
    previousOld = block.oldEnd;
  }
  // Covers what lies behind the last block, or behind the header when there is no block, so that
  // the commands account for the older list to its end.
  AppendCount(&lines, 'D', static_cast<int64_t>(oldList.size()) - previousOld);
  AppendAdded(&lines, newList, previousNew + 1,
              static_cast<uint32_t>(newList.size()));
  return lines;
}

// Compares header dates because day numbers start again each year: in January 1999 a list numbered
// 362 is older than one numbered 008.
std::optional<int> FindPreviousDay(const Context& context,
                                   const PublicationDay& day) {
  const Settings& settings = context.settings;
  FileSystem& files = context.env.files();
  const std::string& base = settings.list3DName;
  const CalendarDate today{day.year, day.month, day.day};
  const CalendarDate yearAgo = OneYearBefore(today);
  std::optional<int> previous;
  CalendarDate previousDate;
  for (const DayFile& list :
       ListDayFiles(files, settings.listDir + base, DayZero::kLeftOut)) {
    std::optional<CalendarDate> date;
    if (const int error =
            ReadHeaderDate(files, list.path, kHeaderLineOfAList, &date);
        error == EISDIR || error == kErrorNotRegularFile) {
      continue;  // whatever it is, it is no list
    } else if (error != 0) {
      LogReadFailure(context, list.path, error);
      return std::nullopt;
    }
    if (!date || *date >= today || *date <= yearAgo) continue;
    if (!previous || *date > previousDate) {
      previous = list.dayNumber;
      previousDate = *date;
    }
  }
  return previous;
}

// An empty path comes back with error 0 and no lines, so a missing list is told by its path and
// not by its error.
ListText ReadListText(FileSystem& files, std::string path) {
  ListText list;
  list.path = std::move(path);
  // In one piece: a list has tens of thousands of lines.
  if (!list.path.empty())
    list.error = ReadTextLines(files, list.path, &list.lines);
  return list;
}

// Copies the state of both lists into the result and logs nothing; BuildPointdiff decides from it
// what to report. The lines stay empty unless both lists have a first line, which EmitPointdiff
// takes without checking.
PreparedPointdiff PreparePointdiff(RefusalRules rules, const ListText& previous,
                                   const ListText& current) {
  PreparedPointdiff diff;
  diff.previousPath = previous.path;
  diff.previousError = previous.error;
  diff.previousEmpty = previous.lines.lines.empty();
  diff.currentPath = current.path;
  diff.currentError = current.error;
  diff.currentEmpty = current.lines.lines.empty();
  const std::vector<std::string_view>& oldList = previous.lines.lines;
  const std::vector<std::string_view>& newList = current.lines.lines;
  if (!previous.path.empty() && previous.error == 0 && !oldList.empty() &&
      current.error == 0 && !newList.empty()) {
    diff.lines =
        EmitPointdiff(oldList, newList, MatchLists(oldList, newList, rules));
  }
  return diff;
}

bool BuildPointdiff(const Context& context, const std::string& diffName,
                    const PublicationDay& day, RefusalRules rules,
                    const PreparedPointdiff& diff) {
  context.LogLine(
      LogLevel::kInfo,
      context.Text(rules == RefusalRules::k3D ? kCreating3D : kCreating4D));
  context.env.console().NewLine();

  if (diff.previousPath.empty()) return false;
  if (diff.previousError != 0) {
    LogReadFailure(context, diff.previousPath, diff.previousError);
    return false;
  }
  if (diff.previousEmpty) return false;
  if (diff.currentError != 0 || diff.currentEmpty) {
    context.LogLine(LogLevel::kWarning,
                    std::string(context.Text(kNewListUnreadable)) +
                        diff.currentPath +
                        std::string(context.Text(kNewListUnreadableEnd)));
    return false;
  }

  const std::string diffPath =
      ListFileName(context.settings, diffName, day.dayText);
  TextFileWriter writer(context.env.files());
  // The file is opened after all the checks, so a skipped pointdiff leaves an earlier file of that
  // name as it was. A failing Open and a failing Commit both end in the warning below.
  if (writer.Open(diffPath, TextFileWriter::Mode::kReplace)) {
    for (const std::string& line : diff.lines) writer.WriteLine(line);
    if (writer.Commit()) return true;
  }
  context.LogLine(
      LogLevel::kWarning,
      FailureText(context.Text(kDiffNotWritten), diffPath,
                  context.Text(kDiffNotWrittenEnd), writer.error()));
  return false;
}

}  // namespace tess
