// The reading and checking of an update: whatever a boss sends, the
// update read keeps to its limits (500 lines, an 8-character password,
// fields within their widths), the checks leave every line within its
// widths with known error codes only, and every line of an accepted update
// is written so that a stored copy reads it back as the same line.  The
// stored copy keeps every line, marked or as written, and names the error
// behind every marked line.  The reply is one complete stored message.
//
// Input: the first byte picks the source (HOST or REGION, with or without
// a password) and the settings that change the checks (language, point
// phones from the host).  The text behind it is the update; behind a line
// "%%%" comes the nodelist's text, else a made-up nodelist is used.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "context/context.h"
#include "context/log.h"
#include "context/reply_texts.h"
#include "context/settings.h"
#include "fuzz/fuzz_support.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/text_file.h"
#include "segment/segment_line.h"
#include "segment/stored_segment.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "update/nodelist_lookup.h"
#include "update/notification.h"
#include "update/reply.h"
#include "update/segment_checks.h"
#include "update/segment_store.h"
#include "update/update_file.h"
#include "util/net_address.h"

namespace tess {
namespace {

constexpr std::string_view kMadeUpNodelist =
    ";A Testnet Nodelist for Friday, June 5, 1998 -- Day number 156\r\n"
    ";S\r\n"
    "Zone,2,Test_Zone,Somewhere,Zone_Coord,49-1-1,9600,CM\r\n"
    "Region,24,Test_Region,Somewhere,Region_Coord,49-2-2,9600,CM\r\n"
    "Host,240,Test_Net,Somewhere,Net_Coord,49-3-3,9600,CM\r\n"
    ",5,Own_Box,Here,Keeper_Me,49-5-5,9600,CM\r\n"
    ",1234,Boss_Box,Somewhere,Bert_Boss,49-4-4,9600,CM\r\n"
    "Pvt,9,Private_Box,Somewhere,Pia_Private,-Unpublished-,300\r\n"
    "Zone,3,Other_Zone,Elsewhere,Other_Coord,3-1-1,2400,CM\r\n"
    "Host,240,Far_Net,Elsewhere,Far_Coord,3-3-3,9600,CM\r\n"
    ",1234,Far_Box,Elsewhere,Far_Boss,3-4-4,9600,CM\r\n";

bool WithinWidths(const SegmentLine& line) {
  return line.number.size() <= kNumberWidth &&
         line.systemName.size() <= kSystemNameWidth &&
         line.location.size() <= kLocationWidth &&
         line.sysopName.size() <= kSysopNameWidth &&
         line.phone.size() <= kPhoneWidth && line.speed.size() <= kSpeedWidth &&
         line.flags.size() <= kFlagsWidth;
}

bool SameFields(const SegmentLine& a, const SegmentLine& b) {
  return a.kind == b.kind && a.keyword == b.keyword && a.number == b.number &&
         a.systemName == b.systemName && a.location == b.location &&
         a.sysopName == b.sysopName && a.phone == b.phone &&
         a.speed == b.speed && a.flags == b.flags;
}

bool SameUpdate(const UpdateFile& a, const UpdateFile& b) {
  if (a.lines.size() != b.lines.size()) return false;
  for (size_t i = 0; i < a.lines.size(); ++i) {
    if (!SameFields(a.lines[i], b.lines[i]) ||
        a.lines[i].errors != b.lines[i].errors) {
      return false;
    }
  }
  return a.password == b.password && a.droppedLines == b.droppedLines &&
         a.leftOutLines == b.leftOutLines && a.leftOutCount == b.leftOutCount;
}

StoredLineKind StoredKindOf(SegmentLineKind kind) {
  switch (kind) {
    case SegmentLineKind::kHost:
      return StoredLineKind::kHost;
    case SegmentLineKind::kRegion:
      return StoredLineKind::kRegion;
    default:
      return StoredLineKind::kPoint;
  }
}

void CheckRead(const UpdateFile& update) {
  Require(update.lines.size() <= kMaxSegmentLines, "at most 500 lines kept");
  Require(update.password.size() <= kMaxPasswordLength,
          "a password has at most 8 characters");
  for (char c : update.password) {
    Require(c < 'a' || c > 'z', "a password is upper case");
  }
  Require(update.leftOutLines.size() <= kMaxReportedLeftOutLines &&
              update.leftOutLines.size() <= update.leftOutCount,
          "left-out lines are counted and at most 20 kept");
  for (const SegmentLine& line : update.lines) {
    Require(WithinWidths(line), "fields read are within their widths");
  }
}

void CheckChecked(const UpdateFile& update, const SegmentCheck& check,
                  size_t linesRead) {
  Require(update.lines.size() == linesRead, "the checks keep every line");
  constexpr ErrorSet kKnownErrors = (1u << kErrorBitCount) - 1;
  Require((check.firstLineErrors & ~kKnownErrors) == 0,
          "line 1 has known error codes only");
  for (const SegmentLine& line : update.lines) {
    Require((line.errors & ~kKnownErrors) == 0, "known error codes only");
    Require(WithinWidths(line), "checked fields are within their widths");
  }
  // A boss the cut-short nodelist cannot judge leaves the update where it
  // is, neither accepted nor rejected.
  if (!check.accepted() || check.undecided) return;
  Require(
      !update.lines.empty() && update.lines[0].kind != SegmentLineKind::kBoss,
      "an accepted update opens with a host or region line");
  for (const SegmentLine& line : update.lines) {
    if (line.errors != 0) continue;
    const std::string text = FormatSegmentLine(line);
    Require(ClassifyStoredLine(text) == StoredKindOf(line.kind),
            "a stored line is read back as its kind");
    if (text.size() > kMaxLineLength) continue;
    const UpdateFile again = ParseUpdateLines({text});
    Require(again.lines.size() == 1 && SameFields(again.lines[0], line),
            "a written line reads back as the same line");
  }
}

// The stored copy read back as the compiler reads it: the lines stored as
// written are, in order, lines of the update without errors (all of them
// when no line has errors); every line is stored, marked or as written;
// a name line follows every marked line.
void CheckStoredCopy(const std::string& path, const UpdateFile& update) {
  std::vector<std::string> stored;
  Require(ReadTextLines(path, &stored), "the stored copy can be read");
  std::vector<std::string> clean;
  for (const SegmentLine& line : update.lines) {
    // Stored lines are cut to 255 characters.
    if (line.errors == 0) {
      clean.push_back(FormatSegmentLine(line).substr(0, kMaxLineLength));
    }
  }
  size_t cleanAt = 0;
  size_t asWritten = 0;
  size_t marked = 0;
  for (size_t i = 0; i < stored.size(); ++i) {
    const std::string& line = stored[i];
    const StoredLineKind kind = ClassifyStoredLine(line);
    if (kind == StoredLineKind::kErrorComment) {
      if (line.rfind(kErrorNameOpen, 0) == 0) continue;
      ++marked;
      Require(
          i + 1 < stored.size() && stored[i + 1].rfind(kErrorNameOpen, 0) == 0,
          "a name line follows every marked line");
      continue;
    }
    if (kind == StoredLineKind::kDropped) continue;
    ++asWritten;
    while (cleanAt < clean.size() && clean[cleanAt] != line) ++cleanAt;
    Require(cleanAt < clean.size(),
            "a line stored as written is a line without errors, in order");
    ++cleanAt;
  }
  Require(asWritten + marked == update.lines.size(), "every line is stored");
  if (clean.size() == update.lines.size()) {
    Require(asWritten == clean.size(),
            "without errors every line is stored as written");
  }
}

// The one message the reply stored: its header's names and subject end in
// a zero byte within their fields, its text ends in one.
void CheckReplyMessage(const ScopedTempDir& temp) {
  const std::vector<std::string> messages =
      FindMatching(temp.Path("netmail/*.msg"));
  Require(messages.size() == 1, "the reply is stored as one message");
  const std::string bytes =
      temp.ReadFile("netmail/" + BaseName(messages.front()));
  constexpr size_t kHeaderSize = 190;
  Require(bytes.size() > kHeaderSize, "a message has a header and a text");
  Require(bytes[35] == '\0' && bytes[71] == '\0' && bytes[143] == '\0',
          "names and subject end within their fields");
  Require(bytes.back() == '\0', "the text ends in a zero byte");
  // A zero byte inside the text would end it there for a tosser.
  Require(bytes.find('\0', kHeaderSize) == bytes.size() - 1,
          "the text holds no other zero byte");
  RemoveFile(messages.front());
}

}  // namespace
}  // namespace tess

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tess;
  static ScopedTempDir temp;
  static SilentEnv env;
  static bool madeUpNodelistInPlace = false;
  static const bool directoriesMade = MakeDirectory(temp.Path("update")) == 0 &&
                                      MakeDirectory(temp.Path("waste")) == 0 &&
                                      MakeDirectory(temp.Path("netmail")) == 0;
  Require(directoriesMade, "the scratch directories exist");
  if (size == 0) return 0;
  const uint8_t choice = data[0];

  std::vector<std::string> lines = InputLines(data + 1, size - 1);
  size_t separator = 0;
  while (separator < lines.size() && lines[separator] != "%%%") ++separator;
  const bool nodelistGiven = separator < lines.size();
  if (separator < lines.size()) {
    std::string nodelist;
    for (size_t i = separator + 1; i < lines.size(); ++i) {
      nodelist += lines[i] + "\r\n";
    }
    temp.WriteFile("nodelist/NODELIST.156", nodelist);
    madeUpNodelistInPlace = false;
    lines.resize(separator);
  } else if (!madeUpNodelistInPlace) {
    temp.WriteFile("nodelist/NODELIST.156", kMadeUpNodelist);
    madeUpNodelistInPlace = true;
  }

  Settings settings;
  settings.homeDir = temp.path();
  settings.updateDir = temp.Path("update/");
  settings.wasteDir = temp.Path("waste/");
  settings.netmailDir = temp.Path("netmail/");
  settings.killSentReplies = (choice & 16) != 0;
  settings.errorCrashFlag = (choice & 32) != 0;
  settings.nodelistName = temp.Path("nodelist/NODELIST");
  settings.ownZone = "2";
  settings.ownZoneNumber = 2;
  settings.ownAddress = NetAddress{2, 240, 5, 0};
  settings.speedList = {"300", "2400", "9600"};
  settings.replyTexts = LoadDefaultReplyTexts();
  settings.language =
      (choice & 4) != 0 ? Language::kGerman : Language::kEnglish;
  settings.pointPhoneFromHost = (choice & 8) != 0;
  const std::string logPath = temp.Path("TESSLIN.LOG");
  Log log(env, logPath, settings.versionTag());
  const Context context{settings, env, log};

  UpdateSource source;
  if ((choice & 1) != 0) {
    source.kind = SourceKind::kRegion;
    source.fakenet = 24;
    source.fileName = "REGION.PNT";
    source.bossAddress = NetAddress{2, 24, 0, 0};
  } else {
    source.kind = SourceKind::kHost;
    source.fakenet = 100;
    source.fileName = "BOSS.PNT";
  }
  if ((choice & 2) != 0) source.password = "SESAME";

  UpdateFile update = ParseUpdateLines(lines);
  CheckRead(update);
  // The update read from a file through a buffer kept from one input to
  // the next gives the same: the bytes as they came when there is no
  // nodelist behind them, else the lines one behind the other.
  std::string updateText;
  if (!nodelistGiven) {
    updateText = std::string(InputText(data + 1, size - 1));
  } else {
    for (const std::string& line : lines) updateText += line + "\r\n";
  }
  temp.WriteFile("BOSS.PNT", updateText);
  static TextLineReader reader;
  UpdateFile read;
  Require(
      ReadUpdateFile(reader, RealFiles(), temp.Path("BOSS.PNT"), &read) == 0,
      "the update file can be read");
  Require(SameUpdate(read, update),
          "an update read from its file is the update of its lines");
  const size_t linesRead = update.lines.size();
  NewestNodelist newest(context);
  NodelistLookup nodelist(context, newest);
  const SegmentCheck check = CheckSegment(context, source, &update, nodelist);
  CheckChecked(update, check, linesRead);
  // Nothing is answered or stored for it: the next run judges it again.
  if (check.undecided) return 0;

  // As a run answers the boss of an update it has stored.
  NotificationReply reply(context);
  const bool toBossSysop =
      check.replyTarget == ReplyTarget::kBossSysop && !update.lines.empty();
  reply.Start(check.boss, toBossSysop ? update.lines.front().sysopName : "");
  const std::string storedPath =
      (check.accepted() ? settings.updateDir : settings.wasteDir) +
      source.fileName;
  WasteCopies waste(context);
  const StoreResult stored =
      StoreSegment(context, source, update, check, reply, waste);
  Require(stored.stored, "the copy is stored");
  if (!update.lines.empty()) {
    CheckStoredCopy(storedPath, update);
  }
  if (update.leftOutCount > 0) {
    reply.AddLeftOutLines(update.leftOutLines, update.leftOutCount);
  }
  Require(reply.Finish(stored.anyErrors || update.leftOutCount > 0),
          "the reply is stored");
  CheckReplyMessage(temp);
  RemoveFile(storedPath);
  RemoveFile(logPath);
  return 0;
}
