/*
 * Writes an announcement of the lists just published into each configured message directory. The
 * body is built once, from the published files, their figures against the previous list, and the
 * state of the stored segments; every directory gets the same text. A record file in the home
 * directory keeps, per directory, the day and list CRCs last announced. Comparing with it decides
 * whether a directory is skipped, gets a correction or gets a fresh announcement. The body must
 * therefore be built before the directories are visited, since building it also yields the CRCs.
 */
#include "compile/list_announcement.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "compile/archiver.h"
#include "compile/list_figures.h"
#include "compile/list_writer.h"
#include "compile/pointdiff.h"
#include "compile/publication_day.h"
#include "context/log.h"
#include "listfile/day_files.h"
#include "listfile/list_header.h"
#include "msgarea/echomail_writer.h"
#include "msgarea/stored_message.h"
#include "nodelist/nodelist_index.h"
#include "platform/directory_listing.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "segment/stored_segment.h"
#include "util/dates.h"
#include "util/net_address.h"
#include "util/text.h"

namespace tess {
namespace {

constexpr size_t kLineWidth = 79;
constexpr int kWeekDays = 7;
constexpr std::string_view kIndent = "  ";
constexpr std::string_view kNone = "-";
// Stands in for the CRC of a list that was not published or not readable. It can't equal an
// eight-digit hex text, so a list that first appears in a later compile of the day counts as a
// change.
constexpr std::string_view kNoList = "-";

constexpr Localized kCorrected{"Corrected: ", "Korrektur: "};
constexpr Localized kReplaces{
    "This replaces the earlier announcement: the lists were compiled again.",
    "Dies ersetzt die fruehere Ankuendigung: die Listen wurden neu erstellt."};
constexpr Localized kFilesHeading{"Published files:",
                                  "Veroeffentlichte Dateien:"};
constexpr Localized kBytes{" bytes, CRC-32 ", " Bytes, CRC-32 "};
constexpr Localized kFigures3D{"3D list: ", "3D-Liste: "};
constexpr Localized kFigures4D{"4D list: ", "4D-Liste: "};
constexpr Localized kBosses{" bosses, ", " Bosse, "};
constexpr Localized kPoints{" points", " Points"};
constexpr Localized kPreviousLead{"previous list (day ", "vorige Liste (Tag "};
constexpr Localized kPreviousEnd{"): ", "): "};
constexpr Localized kAdded{" points added, ", " Points neu, "};
constexpr Localized kRemoved{" removed, ", " entfernt, "};
constexpr Localized kChanged{" changed", " geaendert"};
constexpr Localized kAccepted{"Segments accepted this week: ",
                              "Diese Woche angenommene Segmente: "};
constexpr Localized kGone{"Bosses not in the nodelist or Down: ",
                          "Bosse nicht in der Nodeliste oder Down: "};
constexpr Localized kStale{"Stale segments: ", "Veraltete Segmente: "};
constexpr Localized kNotWritten{"Announcement not written to ",
                                "Ankuendigung nicht geschrieben nach "};
constexpr Localized kAnnouncePrefix{"ANNOUNCE ", "ANNOUNCE "};
constexpr Localized kIsNetmail{
    ": it is the NETMAIL directory, nothing announced there.",
    ": das ist das NETMAIL-Verzeichnis, dort wird nichts angekuendigt."};
constexpr Localized kMissing{
    ": no such directory, nothing announced there.",
    ": Verzeichnis fehlt, dort wird nichts angekuendigt."};
constexpr Localized kAlready{"Lists of day ", "Listen von Tag "};
constexpr Localized kAlreadyEnd{" already announced in ",
                                " bereits angekuendigt in "};
constexpr Localized kRecordLead{"Announcement record ", "Ankuendigungsdatei "};
constexpr Localized kRecordNotWritten{" not written: ", " nicht geschrieben: "};
constexpr Localized kRecordNotWrittenEnd{
    "; the next compile of the day announces again.",
    "; der naechste Lauf des Tages kuendigt erneut an."};

// The usual reflected CRC-32, one bit at a time: "123456789" gives CBF43926, and an empty input
// gives 00000000.
uint32_t Crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    // Without the cast a byte above 0x7F would be sign-extended where char is signed, and would
    // disturb the upper 24 bits.
    crc ^= static_cast<uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) {
      // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
      // polynomial is applied only for a set bit, without a branch.
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return crc ^ 0xFFFFFFFFu;
}

std::string HexText(uint32_t value) {
  // Eight hex digits and the terminating null.
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<name> <size> bytes, CRC-32 <crc>" of a file; nullopt when it cannot
// be read.  *crc gets its CRC-32.
std::optional<std::string> FileLine(const Context& context,
                                    const std::string& path, uint32_t* crc) {
  std::string bytes;
  // On failure `*crc` is left as it was, so callers use it only when a line comes back.
  if (ReadWholeFile(context.env.files(), path, &bytes) != 0) {
    return std::nullopt;
  }
  *crc = Crc32(bytes);
  return std::string(kIndent) + BaseName(path) + " " +
         std::to_string(bytes.size()) + std::string(context.Text(kBytes)) +
         HexText(*crc);
}

// Words joined by ", ", wrapped within kLineWidth behind `lead`, the lines
// after the first indented; "-" when there are none.
void AddWrapped(std::vector<std::string>* lines, std::string_view lead,
                const std::vector<std::string>& words) {
  std::string line(lead);
  if (words.empty()) {
    lines->push_back(line + std::string(kNone));
    return;
  }
  // Keeps a blank from being added after the lead or indent, and keeps a line from being broken
  // before it holds a word. A word wider than the line thus stands alone on an overlong line and
  // leaves no empty one.
  bool behindLead = true;  // nothing written behind the lead or indent yet
  for (size_t k = 0; k < words.size(); ++k) {
    // The comma belongs to the word and counts toward its width, so it can't be pushed over the
    // edge or start a line.
    const std::string word = words[k] + (k + 1 < words.size() ? "," : "");
    // The 1 is the joining blank. Behind a 29-character lead, words of 21 characters with their
    // comma bring the line to 50, then 72; a third would make 94, so it starts the next line.
    if (!behindLead && line.size() + 1 + word.size() > kLineWidth) {
      lines->push_back(line);
      line = std::string(kIndent);
      behindLead = true;
    }
    if (!behindLead) line += ' ';
    line += word;
    behindLead = false;
  }
  lines->push_back(line);
}

// The subject: `lead` and the header title, the header line without ";A "
// and its CRC.  When that passes the subject's width, the weekday leaves
// the date ("Friday, December 18, 2026" -> "December 18, 2026", "Freitag,
// den 18. Dezember 2026" -> "18. Dezember 2026"), so that the day number
// stays; a NAME too long even then is cut with the rest.
std::string Subject(std::string_view lead, const Settings& settings,
                    const PublicationDay& day) {
  std::string title = HeaderLine(settings.listName, day.Date(), day.dayText,
                                 settings.language, 0);
  if (StartsWith(title, ";A ")) title.erase(0, 3);
  // Searched from the end, because a list name may itself contain " : " and only the CRC part is
  // to go. The 0 passed as CRC above is cut off here.
  const size_t colon = title.rfind(" : ");
  if (colon != std::string::npos) title.erase(colon);
  if (lead.size() + title.size() > kMaxSubjectLength) {
    const std::string date = HeaderDateText(day.Date(), settings.language);
    // The first ", " is the one behind the weekday; the English date has a second one before the
    // year, which must stay.
    std::string shortDate = date.substr(date.find(", ") + 2);
    if (StartsWith(shortDate, "den ")) shortDate.erase(0, 4);
    if (const size_t at = title.find(date); at != std::string::npos) {
      title.replace(at, date.size(), shortDate);
    }
  }
  return std::string(lead) + title;
}

// One line of the record file, its fields separated by single blanks, e.g. "2026-12-18 1A2B3C4D -
// /msg/points/". The directory comes last so that it may contain blanks itself.
struct RecordLine {
  std::string day;
  std::string crc3D;
  std::string crc4D;
  std::string directory;
};

// A missing or unreadable record gives an empty one, so every directory then counts as not yet
// announced.
std::vector<RecordLine> ReadRecord(const Context& context,
                                   const std::string& path) {
  std::vector<RecordLine> record;
  std::vector<std::string> lines;
  if (context.env.files().EntryKindOf(path) != EntryKind::kFile ||
      ReadTextLines(context.env.files(), path, &lines) != 0) {
    return record;
  }
  for (const std::string& line : lines) {
    const size_t a = line.find(' ');
    const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    const size_t c = b == std::string::npos ? b : line.find(' ', b + 1);
    // A failed search carries npos on to `c`, so this one test drops each line with fewer than
    // three blanks. Such a line also disappears from the file at the next WriteRecord.
    if (c == std::string::npos) continue;
    record.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1),
                      line.substr(b + 1, c - b - 1), line.substr(c + 1)});
  }
  return record;
}

// Replaces the whole file, so `record` must hold the entries of all directories, including those
// this run skipped. Success is judged by Commit alone.
void WriteRecord(const Context& context, const std::string& path,
                 const std::vector<RecordLine>& record) {
  TextFileWriter writer(context.env.files());
  static_cast<void>(writer.Open(path, TextFileWriter::Mode::kReplace));
  for (const RecordLine& line : record) {
    writer.WriteLine(line.day + " " + line.crc3D + " " + line.crc4D + " " +
                     line.directory);
  }
  if (writer.Commit()) return;
  context.LogLine(LogLevel::kWarning,
                  FailureText(context.Text(kRecordLead), path,
                              context.Text(kRecordNotWritten), writer.error(),
                              context.Text(kRecordNotWrittenEnd)));
}

// The text of the announcement, and the CRC-32 of each list published.
struct AnnouncementText {
  std::vector<std::string> lines;
  std::string crc3D = std::string(kNoList);
  std::string crc4D = std::string(kNoList);
};

// Adds one line per file, each list followed by its archive and pointdiff files, and sets the CRC
// fields that AnnounceLists compares. Only the lists' CRCs are kept; a changed archive or
// pointdiff alone does not lead to a new announcement.
void AddFiles(const Context& context, const PublishedLists& published,
              const PublicationDay& day, AnnouncementText* text) {
  const Settings& settings = context.settings;
  FileSystem& files = context.env.files();
  text->lines.emplace_back(context.Text(kFilesHeading));
  for (const ListForm form : kListForms) {
    const PublishedForm& list = published.Of(form);
    if (list.list.empty()) continue;
    uint32_t crc = 0;
    // A list that can't be read gets no line and keeps "-" as its CRC.
    if (const auto line = FileLine(context, list.list, &crc)) {
      text->lines.push_back(*line);
      (form == ListForm::k3D ? text->crc3D : text->crc4D) = HexText(crc);
    }
    std::vector<std::string> more;
    if (!list.archive.empty()) more.push_back(list.archive);
    const std::string& diffName =
        form == ListForm::k3D ? settings.diff3DName : settings.diff4DName;
    if (!diffName.empty()) {
      // Pointdiffs are looked up on disk under their names for this day, plain and archived, since
      // `published` is not asked about them. Names that don't lead to a file are passed over.
      for (const std::string& path :
           {ListFileName(settings, diffName, day.dayText),
            ArchiveName(settings, diffName, day.dayText)}) {
        const std::string found = files.ResolveCase(path);
        if (!found.empty() && files.EntryKindOf(found) == EntryKind::kFile) {
          more.push_back(found);
        }
      }
    }
    for (const std::string& path : more) {
      uint32_t ignored = 0;
      if (const auto line = FileLine(context, path, &ignored)) {
        text->lines.push_back(*line);
      }
    }
  }
  text->lines.emplace_back();
}

// Counts the lists by reading the published files again. The previous day is found once and serves
// both forms, but each form needs its own list of that day; without it only the current figures
// are given.
void AddFigures(const Context& context, const PublishedLists& published,
                const PublicationDay& day, AnnouncementText* text) {
  const Settings& settings = context.settings;
  FileSystem& files = context.env.files();
  const std::optional<int> previousDay = FindPreviousDay(context, day);
  for (const ListForm form : kListForms) {
    const PublishedForm& list = published.Of(form);
    if (list.list.empty()) continue;
    const ListText current = ReadListText(files, list.list);
    if (current.error != 0) continue;
    const ListFigures figures = CountList(current.lines.lines);
    text->lines.push_back(
        std::string(
            context.Text(form == ListForm::k3D ? kFigures3D : kFigures4D)) +
        std::to_string(figures.bosses) + std::string(context.Text(kBosses)) +
        std::to_string(figures.points) + std::string(context.Text(kPoints)));
    if (!previousDay) continue;
    const ListText previous = ReadListText(
        files,
        files.ResolveCase(ListFileName(settings, ListBaseName(settings, form),
                                       DayText(*previousDay))));
    // The path is empty when no file of that name was found, which is normal for a form that was
    // not made on the previous day.
    if (previous.path.empty() || previous.error != 0) continue;
    const ListFigures before = CountList(previous.lines.lines);
    const ListChanges changes = CompareLists(before, figures);
    text->lines.push_back(
        std::string(kIndent) + std::string(context.Text(kPreviousLead)) +
        DayText(*previousDay) + std::string(context.Text(kPreviousEnd)) +
        std::to_string(before.bosses) + std::string(context.Text(kBosses)) +
        std::to_string(before.points) + std::string(context.Text(kPoints)));
    text->lines.push_back(
        std::string(kIndent) + std::to_string(changes.added) +
        std::string(context.Text(kAdded)) + std::to_string(changes.removed) +
        std::string(context.Text(kRemoved)) + std::to_string(changes.changed) +
        std::string(context.Text(kChanged)));
  }
  text->lines.emplace_back();
}

// Sorts the configured segments into accepted, gone and stale by looking at the files in the
// update directory. The three tests are independent, so one entry can appear under several
// headings. DATA entries and segments that are missing or unreadable are left out.
void AddBosses(const Context& context, NewestNodelist& nodelist,
               AnnouncementText* text) {
  const Settings& settings = context.settings;
  FileSystem& files = context.env.files();
  const NodelistIndex* index = nullptr;
  // Without a usable nodelist the index stays null, no boss is judged, and the heading for gone
  // bosses shows "-".
  if (!settings.nodelistName.empty() && nodelist.Index(&index) != 0) {
    index = nullptr;
  }
  DirectoryListing stored(files, settings.updateDir);
  std::vector<std::string> accepted, gone, stale;
  for (const UpdateSource& source : settings.updateSources) {
    if (source.kind == SourceKind::kData) continue;
    const std::string path = stored.Find(source.fileName);
    LocalTime modified;
    if (path.empty() || !files.ModifiedTime(path, &modified)) continue;
    TextLines lines;
    if (ReadTextLines(files, path, &lines) != 0) continue;
    const std::string boss =
        StoredSegmentBoss(source, settings.ownZone, lines.lines);
    const std::string entry =
        source.fileName + " " + (boss.empty() ? std::string(kNone) : boss);
    const int32_t age = DaysBetween(modified, context.env.Now());
    // Ages 0 to 6 count as this week, and 7 no longer does. A file dated in the future has a
    // negative age and is not counted.
    if (age >= 0 && age < kWeekDays) accepted.push_back(entry);
    if (IsStaleSegment(age, settings.staleDays)) stale.push_back(entry);
    if (index != nullptr && !boss.empty()) {
      // A region entry's boss address comes from the configuration, while other entries have
      // theirs parsed from the boss text found in the segment.
      NetAddress address = source.kind == SourceKind::kRegion
                               ? source.bossAddress
                               : ParseNetAddress(boss);
      address.point = 0;
      const BossStanding standing = index->StandingOf(address);
      // "Down" is an entry actually read, so it is believed even in a nodelist that is not
      // complete. A missing entry proves something only when the nodelist is complete.
      if (standing == BossStanding::kDown ||
          (standing == BossStanding::kNotListed && nodelist.complete())) {
        gone.push_back(entry);
      }
    }
  }
  AddWrapped(&text->lines, context.Text(kAccepted), accepted);
  AddWrapped(&text->lines, context.Text(kGone), gone);
  AddWrapped(&text->lines, context.Text(kStale), stale);
  text->lines.emplace_back();
}

// Whether `directory` may take an announcement; a "! " line when not.
bool AreaUsable(const Context& context, const std::string& directory) {
  FileSystem& files = context.env.files();
  const std::string& netmail = context.settings.netmailDir;
  const std::string lead =
      std::string(context.Text(kAnnouncePrefix)) + directory;
  // The text comparison catches equal spellings, and SameFile catches the same directory under
  // another one. With no netmail directory set there is nothing to exclude.
  if (!netmail.empty() &&
      (directory == netmail || files.SameFile(directory, netmail))) {
    context.LogLine(LogLevel::kWarning,
                    lead + std::string(context.Text(kIsNetmail)));
    return false;
  }
  if (!files.IsDirectory(directory)) {
    context.LogLine(LogLevel::kWarning,
                    lead + std::string(context.Text(kMissing)));
    return false;
  }
  return true;
}

}  // namespace

// Each directory is settled on its own: a failure at one is skipped over and the others still get
// their message. Returns without touching the record when nothing is configured or neither list
// was published; the first of these checks also makes `announcements[0]` below valid.
void AnnounceLists(const Context& context, const PublishedLists& published,
                   NewestNodelist& nodelist, MessageSerials* runSerials) {
  const Settings& settings = context.settings;
  if (settings.announcements.empty()) return;
  if (published.form3D.list.empty() && published.form4D.list.empty()) return;
  const PublicationDay day =
      ComputePublicationDay(context.env.Now(), settings.publishDay);
  AnnouncementText text;
  AddFiles(context, published, day, &text);
  AddFigures(context, published, day, &text);
  AddBosses(context, nodelist, &text);
  // The full date of the publication day, not of the run, so compiles on different days for the
  // same publication day count as the same announcement.
  const std::string dayKey = ZeroPadded(day.year, 4) + "-" +
                             ZeroPadded(day.month, 2) + "-" +
                             ZeroPadded(day.day, 2);

  const std::string recordPath =
      settings.homeDir + std::string(kAnnouncementRecordName);
  std::vector<RecordLine> record = ReadRecord(context, recordPath);
  bool recordChanged = false;
  // The serials go with the netmail's when there is a netmail directory.
  const std::string serialDir = settings.netmailDir.empty()
                                    ? settings.announcements[0].directory
                                    : settings.netmailDir;
  EchomailWriter writer(context, serialDir,
                        settings.netmailDir.empty() ? nullptr : runSerials);
  for (const Announcement& line : settings.announcements) {
    // Points into `record`, or stays null for a directory without an entry. The directory must
    // match as spelled; another spelling counts as a new directory.
    RecordLine* entry = nullptr;
    for (RecordLine& old : record) {
      if (old.directory == line.directory) entry = &old;
    }
    const bool sameDay = entry != nullptr && entry->day == dayKey;
    // Same day and same CRCs: already announced, skip. Same day but a different CRC: send a
    // correction. Any other day, or no entry: send a plain announcement. A second ANNOUNCE line
    // for the same directory finds the entry just stored by the first and is skipped too.
    if (sameDay && entry->crc3D == text.crc3D && entry->crc4D == text.crc4D) {
      context.LogLine(LogLevel::kInfo,
                      std::string(context.Text(kAlready)) + day.dayText +
                          std::string(context.Text(kAlreadyEnd)) +
                          line.directory);
      continue;
    }
    // Skipping here leaves the entry unchanged, so a directory that becomes usable later still
    // gets its announcement at the next compile of the day.
    if (!AreaUsable(context, line.directory)) continue;
    writer.Start(
        line.directory, line.toName,
        Subject(sameDay ? context.Text(kCorrected) : "", settings, day));
    MessageArea& area = writer.area();
    if (sameDay) {
      area.AddTextLine(context.Text(kReplaces));
      area.AddTextLine("");
    }
    for (const std::string& body : text.lines) area.AddTextLine(body);
    // The record is updated only after the message is stored; doing it earlier would make the next
    // compile take a failed announcement for a delivered one.
    if (!writer.Store(kNotWritten)) continue;
    if (entry == nullptr) {
      record.push_back({});
      // Taken after push_back, which may move the elements and make earlier pointers into `record`
      // invalid.
      entry = &record.back();
    }
    *entry = {dayKey, text.crc3D, text.crc4D, line.directory};
    recordChanged = true;
  }
  // Written once, after all directories, and not at all when every one was skipped. Entries of
  // directories no longer configured are written back unchanged.
  if (recordChanged) WriteRecord(context, recordPath, record);
}

}  // namespace tess
