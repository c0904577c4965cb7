/*
 * Keeps the reminders in memory as one entry per file name and moves them to and from a text file.
 * Reading parses each line strictly and gives up the whole record at the first bad one, so a
 * caller gets either complete entries or none. Loading adds lines through Put, so the same name
 * comparison governs loading, searching, replacing and removing. Changes by Put and Remove reach
 * the disk only when WriteReminderRecord is called.
 */
#include "compile/reminder_record.h"

#include <algorithm>
#include <string>

#include "context/log.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "util/text.h"

namespace tess {
namespace {

constexpr std::string_view kCommentLead = ";";
// Must begin with kCommentLead; otherwise the reader would take the heading for a damaged entry.
constexpr std::string_view kHeading =
    "; Tessaline reminders: file, boss, day, SENT or NOROUTE";
// Both words are written and parsed, and compared in exact case. Changing one would make existing
// records that hold it count as damaged.
constexpr std::string_view kSentWord = "SENT";
constexpr std::string_view kNoRouteWord = "NOROUTE";
constexpr int kEntryWords = 4;

// These pieces are joined around the path, a line number or an error text, so their leading blanks
// and punctuation belong to the message.
constexpr Localized kRecordLead{"Reminder record ", "Erinnerungsdatei "};
constexpr Localized kNotAFile{
    " is not a plain file; no reminders are sent.",
    " ist keine einfache Datei; es werden keine Erinnerungen gesandt."};
constexpr Localized kUnreadable{" cannot be read: ", " nicht lesbar: "};
constexpr Localized kNoReminders{"; no reminders are sent.",
                                 "; es werden keine Erinnerungen gesandt."};
constexpr Localized kDamaged{" damaged in line ", " beschaedigt in Zeile "};
constexpr Localized kDamagedEnd{
    "; no reminders are sent until it is repaired or removed.",
    "; keine Erinnerungen, bis sie repariert oder entfernt ist."};
constexpr Localized kNotWritten{" not written: ", " nicht geschrieben: "};

bool SameName(std::string_view a, std::string_view b) {
  return UpperCase(a) == UpperCase(b);
}

// The words are views into `line` and hold only as long as its text does. Several blanks in a row
// separate like one, and blanks at either end give no word; a tab does not separate.
std::vector<std::string_view> SplitAtBlanks(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    // When no blank follows, find returns npos, and min turns that into the end of the line.
    const size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// "YYYY-MM-DD" of a real day into *day; false for anything else.
bool ParseDay(std::string_view text, LocalTime* day) {
  // The length is tested first, so the fixed positions used from here on lie within the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // Refuses signs and blanks before the conversion: "1998-+6-05" has the right length and dashes
  // but fails at position 5.
  for (const size_t at : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[at] < '0' || text[at] > '9') return false;
  }
  const int year = TextToInt32(text.substr(0, 4));
  const int month = TextToInt32(text.substr(5, 2));
  const int dayOfMonth = TextToInt32(text.substr(8, 2));
  // February gets 29 days here; the leap year test below refuses the 29th in common years.
  constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || dayOfMonth < 1 ||
      dayOfMonth > kMonthDays[month - 1]) {
    return false;
  }
  // 2000 is a leap year because 400 divides it; 1900 is not, so "1900-02-29" is refused.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && dayOfMonth == 29 && !leap) return false;
  *day = LocalTime{year, month, dayOfMonth, 0, 0, 0, 0};
  return true;
}

// Fills *entry word by word, so after false it may hold part of a bad line and must not be used.
bool ParseEntry(std::string_view line, ReminderEntry* entry) {
  const std::vector<std::string_view> words = SplitAtBlanks(line);
  if (words.size() != kEntryWords) return false;
  entry->fileName = std::string(words[0]);
  entry->boss = std::string(words[1]);
  if (!ParseDay(words[2], &entry->day)) return false;
  if (words[3] == kSentWord) {
    entry->kind = ReminderKind::kSent;
  } else if (words[3] == kNoRouteWord) {
    entry->kind = ReminderKind::kNoRoute;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// The pointer leads into `entries`. Adding or removing an entry can make it invalid, so it should
// not be kept across Put or Remove.
const ReminderEntry* ReminderRecord::Find(std::string_view fileName) const {
  for (const ReminderEntry& entry : entries) {
    if (SameName(entry.fileName, fileName)) return &entry;
  }
  return nullptr;
}

// Replacing in place keeps the entry's position and holds the record to one entry per name, which
// is why Find and Remove can stop at the first match.
void ReminderRecord::Put(const ReminderEntry& entry) {
  for (ReminderEntry& old : entries) {
    if (SameName(old.fileName, entry.fileName)) {
      old = entry;
      return;
    }
  }
  entries.push_back(entry);
}

bool ReminderRecord::Remove(std::string_view fileName) {
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const ReminderEntry& entry) {
                                    return SameName(entry.fileName, fileName);
                                  });
  if (found == entries.end()) return false;
  entries.erase(found);
  return true;
}

std::string ReminderRecordPath(const Settings& settings) {
  return settings.homeDir + std::string(kReminderRecordName);
}

// The padding gives the fixed ten characters that ParseDay demands: 5 June 1998 becomes
// "1998-06-05".
std::string RecordDayText(const LocalTime& day) {
  return ZeroPadded(day.year, 4) + "-" + ZeroPadded(day.month, 2) + "-" +
         ZeroPadded(day.day, 2);
}

// An empty record means that no reminders are noted; nullopt means that it is unknown what was
// sent. Callers must keep the two apart, because writing an empty record after nullopt would wipe
// out the old entries.
std::optional<ReminderRecord> ReadReminderRecord(const Context& context) {
  FileSystem& files = context.env.files();
  const std::string path = ReminderRecordPath(context.settings);
  const std::string lead(context.Text(kRecordLead));
  ReminderRecord record;
  switch (files.EntryKindOf(path)) {
    case EntryKind::kMissing:
      return record;
    case EntryKind::kFile:
      break;
    default:
      // A link is never read or written through: rewriting it would put a
      // file in its place, or change what it points to.
      context.LogLine(LogLevel::kWarning,
                      lead + path + std::string(context.Text(kNotAFile)));
      return std::nullopt;
  }
  TextLines lines;
  if (const int error = ReadTextLines(files, path, &lines); error != 0) {
    context.LogLine(LogLevel::kWarning,
                    FailureText(lead, path, context.Text(kUnreadable), error,
                                context.Text(kNoReminders)));
    return std::nullopt;
  }
  for (size_t number = 0; number < lines.lines.size(); ++number) {
    const std::string_view line = lines.lines[number];
    // Only a semicolon in the first column marks a comment. An empty line has no words and so
    // counts as damage.
    if (StartsWith(line, kCommentLead)) continue;
    ReminderEntry entry;
    if (!ParseEntry(line, &entry)) {
      // Lines are numbered from 1 with comments included, so the number matches what a text editor
      // shows.
      context.LogLine(LogLevel::kWarning,
                      lead + path + std::string(context.Text(kDamaged)) +
                          std::to_string(number + 1) +
                          std::string(context.Text(kDamagedEnd)));
      return std::nullopt;
    }
    // If two lines name the same file, the later one replaces the earlier in its place.
    record.Put(entry);
  }
  return record;
}

bool WriteReminderRecord(const Context& context, const ReminderRecord& record) {
  const std::string path = ReminderRecordPath(context.settings);
  TextFileWriter writer(context.env.files());
  // Success is judged once, at Commit, so the result of Open is set aside.
  static_cast<void>(writer.Open(path, TextFileWriter::Mode::kReplace));
  writer.WriteLine(kHeading);
  for (const ReminderEntry& entry : record.entries) {
    // ParseEntry wants exactly four words, so neither the file name nor the boss may be empty or
    // contain a blank. The "-" for an unknown boss keeps the word count right.
    writer.WriteLine(entry.fileName + " " + entry.boss + " " +
                     RecordDayText(entry.day) + " " +
                     std::string(entry.kind == ReminderKind::kSent
                                     ? kSentWord
                                     : kNoRouteWord));
  }
  if (writer.Commit()) return true;
  context.LogLine(LogLevel::kWarning,
                  FailureText(std::string(context.Text(kRecordLead)), path,
                              context.Text(kNotWritten), writer.error(),
                              context.Text(kNoReminders)));
  return false;
}

}  // namespace tess
