#include "context/configuration.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "context/reply_texts.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/text_file.h"
#include "util/net_address.h"
#include "util/text.h"

namespace tess {

namespace {

// How a keyword's value is read and where it goes.
enum class Form {
  kCaseKeptWord,  // word 2 as written (paths and file names) -> text
  kUpperWord,     // word 2 upper-cased -> text
  kZone,          // word 2, its first characters -> text
  kFlag,          // word 2: TRUE or FALSE -> flag
  kRest,          // the raw line from `column` on -> text
  kFirstOfRest,   // the first character of the upper-cased rest -> text
  kInbound,
  kAddress,
  kPublish,
  kSpeed,
  kData,
  kHost,
  kRegion,
  kReplyText,  // the code character in `column`, the text behind it
  kLanguage,   // a number from `column` on
  kCount,      // word 2, a whole number of at least 0 (else 0) -> number
  kSubmit,     // an address, then list and attribute words
  kAnnounce,   // a directory as written, then an optional to-name
};

struct KeywordRule {
  std::string_view keyword;
  Form form;
  std::string Settings::*text = nullptr;
  bool Settings::*flag = nullptr;
  int column = 0;
  Language language = Language::kEnglish;
  int Settings::*number = nullptr;
};

constexpr KeywordRule kKeywords[] = {
    {"UPDATE", Form::kCaseKeptWord, &Settings::updateDir},
    {"WASTE", Form::kCaseKeptWord, &Settings::wasteDir},
    {"NAME", Form::kUpperWord, &Settings::listName},
    {"ZONE", Form::kZone, &Settings::ownZone},
    {"INBOUND", Form::kInbound},
    {"ADDRESS", Form::kAddress},
    {"NETMAIL", Form::kCaseKeptWord, &Settings::netmailDir},
    {"PNTLIST", Form::kCaseKeptWord, &Settings::listDir},
    {"PLIST3D", Form::kCaseKeptWord, &Settings::list3DName},
    {"PLIST4D", Form::kCaseKeptWord, &Settings::list4DName},
    {"PDIFF3D", Form::kCaseKeptWord, &Settings::diff3DName},
    {"PDIFF4D", Form::kCaseKeptWord, &Settings::diff4DName},
    {"CPRIGHT", Form::kCaseKeptWord, &Settings::prologFile},
    {"EPILOG", Form::kCaseKeptWord, &Settings::epilogFile},
    {"FAKELIST", Form::kCaseKeptWord, &Settings::fakenetListFile},
    {"PUBLISH", Form::kPublish},
    {"COMMENTS", Form::kFlag, nullptr, &Settings::withComments},
    {"INCLFAKE", Form::kFlag, nullptr, &Settings::includeFakenetList},
    {"KILLSENT", Form::kFlag, nullptr, &Settings::killSentReplies},
    {"PNTPHONE", Form::kFlag, nullptr, &Settings::pointPhoneFromHost},
    {"ERRCRASH", Form::kFlag, nullptr, &Settings::errorCrashFlag},
    {"DROPGONE", Form::kFlag, nullptr, &Settings::dropGoneBosses},
    {.keyword = "STALEDAYS",
     .form = Form::kCount,
     .number = &Settings::staleDays},
    {.keyword = "KEEPDAYS",
     .form = Form::kCount,
     .number = &Settings::keepDays},
    {"SPEED", Form::kSpeed},
    {"ARC_CMD", Form::kRest, &Settings::dosArcCommand, nullptr, 9},
    {"ARC_EXT", Form::kFirstOfRest, &Settings::dosArcExtension, nullptr, 9},
    {"OS2_ARC_CMD", Form::kRest, &Settings::os2ArcCommand, nullptr, 13},
    {"OS2_ARC_EXT", Form::kFirstOfRest, &Settings::os2ArcExtension, nullptr,
     13},
    {"ARCLIST", Form::kCaseKeptWord, &Settings::archiveDir},
    {"DATA", Form::kData, nullptr, nullptr, 6},
    {"HOST", Form::kHost},
    {"REGION", Form::kRegion},
    {"NODELIST", Form::kCaseKeptWord, &Settings::nodelistName},
    {"ERRMSG", Form::kReplyText, nullptr, nullptr, 8, Language::kEnglish},
    {"ERRMSG0", Form::kReplyText, nullptr, nullptr, 9, Language::kEnglish},
    {"ERRMSG1", Form::kReplyText, nullptr, nullptr, 9, Language::kGerman},
    {"LANGUAGE", Form::kLanguage, nullptr, nullptr, 10},
    {"SUBMIT", Form::kSubmit},
    {"REMIND", Form::kFlag, nullptr, &Settings::remindBosses},
    {"ANNOUNCE", Form::kAnnounce},
};

constexpr size_t kZoneLength = 5;
constexpr std::string_view kAnnounceToAll = "All";
constexpr std::string_view kFlagOn = "TRUE";
constexpr std::string_view kFlagOff = "FALSE";
// PUBLISH codes; the index is the weekday, 0 Sunday.
constexpr std::string_view kWeekdayCodes[] = {"SU", "MO", "TU", "WE",
                                              "TH", "FR", "SA"};
constexpr std::string_view kDefaultSpeeds[] = {"300", "2400", "9600"};
constexpr int kGermanLanguageNumber = 1;
// HOST and REGION lines carry a password only with exactly these counts.
constexpr int kHostWordsWithPassword = 4;
constexpr int kRegionWordsWithPassword = 5;

constexpr Localized kDirectoryNotFound{"Directory ", "Verzeichnis "};
constexpr Localized kCreatingDirectory{" not found, creating ...",
                                       " nicht gefunden, wird angelegt ..."};
constexpr Localized kTooManySources{
    "More than 1000 HOST, REGION and DATA lines, lines passed over: ",
    "Mehr als 1000 HOST-, REGION- und DATA-Zeilen, ignorierte Zeilen: "};

constexpr Localized kNotAPlainName{
    " line passed over, its file name is not a plain name: ",
    "-Zeile ignoriert, ihr Dateiname ist kein einfacher Name: "};
constexpr Localized kInboundIsStore{
    " passed over: it is the UPDATE or WASTE directory.",
    " ignoriert: es ist das UPDATE- oder WASTE-Verzeichnis."};
constexpr Localized kWasteIsUpdate{
    " passed over: it is the UPDATE directory.",
    " ignoriert: es ist das UPDATE-Verzeichnis."};
// Each behind the keyword; the number as written follows.
constexpr Localized kNumberOutOfRange{
    " line passed over, its number is out of range: ",
    "-Zeile ignoriert, ihre Zahl liegt ausserhalb des Bereichs: "};
constexpr Localized kAddressOutOfRange{
    " line passed over, a number of its address is out of range: ",
    "-Zeile ignoriert, eine Zahl ihrer Adresse liegt ausserhalb des "
    "Bereichs: "};

// Each behind the keyword; for the first two the word as written follows.
constexpr Localized kSubmitBadAddress{
    " line passed over, its address is not zone:net/node[.point]: ",
    "-Zeile ignoriert, ihre Adresse ist nicht Zone:Netz/Node[.Point]: "};
constexpr Localized kSubmitBadWord{" line passed over, unknown word: ",
                                   "-Zeile ignoriert, unbekanntes Wort: "};
constexpr Localized kSubmitNoAddress{" line passed over, it names no address.",
                                     "-Zeile ignoriert, sie nennt keine "
                                     "Adresse."};

// The words of a SUBMIT line behind the address, upper-cased.
constexpr std::string_view kSubmit3D = "3D";
constexpr std::string_view kSubmit4D = "4D";
constexpr std::string_view kSubmitCrash = "CRASH";
constexpr std::string_view kSubmitHold = "HOLD";
constexpr std::string_view kSubmitDirect = "DIRECT";

constexpr int kToEnd = static_cast<int>(kMaxTextLength);
// A number setting holds 32 bits, an address field 16.
constexpr uint64_t kLargestNumber = 2147483647;
constexpr uint64_t kLargestAddressField = 65535;

// True when `text` is a number by the number rule (a sign, then digits
// only) whose value as written lies outside a 32-bit setting.  The number
// rule itself keeps the low 32 bits: KEEPDAYS 4294967297 would be 1.
bool IsNumberOutOfRange(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const DigitRun run =
      ReadDigits(text, negative ? kLargestNumber + 1 : kLargestNumber);
  return run.length == text.size() && run.aboveLimit;
}

// True when a run of digits in the address (a domain behind "@" aside)
// lies above what its field holds: 2:65537/1 would be read as 2:1/1.
bool IsAddressOutOfRange(std::string_view text) {
  text = text.substr(0, text.find('@'));
  while (!text.empty()) {
    const DigitRun run = ReadDigits(text, kLargestAddressField);
    if (run.aboveLimit) return true;
    text.remove_prefix(run.length == 0 ? 1 : run.length);
  }
  return false;
}

// zone:net/node or zone:net/node.point, a domain behind "@" allowed: each
// field digits only and within 16 bits, the zone not 0.  A netmail cannot
// reach an address that ParseNetAddress makes of anything else (2:240 would
// be 2:240/0).
std::optional<NetAddress> ParseFullAddress(std::string_view text) {
  text = text.substr(0, text.find('@'));
  const size_t colon = text.find(':');
  const size_t slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos ||
      slash < colon) {
    return std::nullopt;
  }
  const size_t dot = text.find('.', slash);
  const std::string_view fields[] = {
      text.substr(0, colon), text.substr(colon + 1, slash - colon - 1),
      text.substr(slash + 1,
                  dot == std::string_view::npos ? dot : dot - slash - 1),
      dot == std::string_view::npos ? "0" : text.substr(dot + 1)};
  for (std::string_view field : fields) {
    if (field.empty() ||
        field.find_first_not_of("0123456789") != std::string_view::npos ||
        IsAddressOutOfRange(field)) {
      return std::nullopt;
    }
  }
  NetAddress address = ParseNetAddress(text);
  if (address.zone == 0) return std::nullopt;
  return address;
}

// A SUBMIT line's words: the address, then 3D, 4D, CRASH, HOLD and DIRECT
// in any order.  nullopt, after a "! " line naming what is wrong, for a
// line to pass over.
std::optional<Submission> ParseSubmission(std::string_view line, Log& log,
                                          Language language) {
  // A comment ends the line.
  const std::string upper(line.substr(0, line.find(';')));
  const auto passOver = [&](const Localized& text, std::string_view word) {
    log.LogLine(
        LogLevel::kWarning,
        "SUBMIT" + std::string(text.Pick(language)) + std::string(word));
    return std::nullopt;
  };
  const std::string addressWord = WordOf(upper, 2);
  if (addressWord.empty()) return passOver(kSubmitNoAddress, "");
  const std::optional<NetAddress> address = ParseFullAddress(addressWord);
  if (!address) return passOver(kSubmitBadAddress, addressWord);
  Submission submission;
  submission.address = *address;
  const std::pair<std::string_view, bool Submission::*> words[] = {
      {kSubmit3D, &Submission::list3D},
      {kSubmit4D, &Submission::list4D},
      {kSubmitCrash, &Submission::crash},
      {kSubmitHold, &Submission::hold},
      {kSubmitDirect, &Submission::direct}};
  for (int n = 3, count = WordCount(upper); n <= count; ++n) {
    const std::string word = WordOf(upper, n);
    const auto known = std::find_if(
        std::begin(words), std::end(words),
        [&word](const auto& entry) { return entry.first == word; });
    if (known == std::end(words)) return passOver(kSubmitBadWord, word);
    submission.*(known->second) = true;
  }
  if (!submission.list3D && !submission.list4D) {
    submission.list3D = submission.list4D = true;
  }
  return submission;
}

// An update file's name must stay inside the inbound, UPDATE and WASTE
// directories: "../in/BOSS.PNT" would make the update and its stored copy
// one file.
bool IsPlainName(std::string_view name) {
  return !name.empty() && IsBareName(name) &&
         name.find("..") == std::string::npos;
}

const KeywordRule* FindRule(std::string_view keyword) {
  for (const KeywordRule& rule : kKeywords) {
    if (rule.keyword == keyword) return &rule;
  }
  return nullptr;
}

// The "! " line for a line passed over for a value out of range.
void LogOutOfRange(Log& log, const Settings& settings, std::string_view keyword,
                   const Localized& text, std::string_view value) {
  log.LogLine(LogLevel::kWarning,
              std::string(keyword) + std::string(text.Pick(settings.language)) +
                  std::string(value));
}

// Everything the configuration file fills, back at its default.
void ResetConfiguration(Settings* settings) {
  Settings defaults;
  defaults.flavour = settings->flavour;
  defaults.homeDir = settings->homeDir;
  defaults.options = settings->options;
  *settings = std::move(defaults);
  settings->replyTexts = LoadDefaultReplyTexts();
}

void AddSpeeds(std::string word, std::vector<std::string>* speeds) {
  while (!word.empty() && speeds->size() < kMaxSpeeds) {
    if (Contains(word, ",")) {
      speeds->push_back(
          CutTo(TrimLeading(word.substr(0, word.find(','))), kMaxSpeedLength));
      word = RestAfterComma(word);
    } else {
      speeds->push_back(CutTo(word, kMaxSpeedLength));
      word.clear();
    }
  }
}

void ApplyLanguage(const KeywordRule& rule, const std::string& upper,
                   Settings* settings, Log& log) {
  if (const std::string number =
          RemoveBlanks(TextFromColumns(upper, rule.column, kToEnd));
      IsNumberOutOfRange(number)) {
    LogOutOfRange(log, *settings, rule.keyword, kNumberOutOfRange, number);
    return;
  }
  settings->language =
      NumberFromColumns(upper, rule.column, kToEnd) == kGermanLanguageNumber
          ? Language::kGerman
          : Language::kEnglish;
}

// One line of the configuration in the two copies its values are taken
// from.  Words sit at the same places in both, so values that name files
// are taken from the raw line and keep the case the user wrote.
struct ConfigurationLine {
  explicit ConfigurationLine(const std::string& line)
      : raw(CutText(line)),
        upper(UpperCase(raw)),
        word(WordOf(upper, 2)),
        rawWord(WordOf(raw, 2)) {}

  const std::string raw;
  const std::string upper;
  // Word 2, the value of most keywords.
  const std::string word;
  const std::string rawWord;
};

// The value of a line whose keyword sets one setting (every form but the
// sources, the reply texts and SUBMIT).  A value out of range is passed
// over with a "! " line: the setting stays as before the line.
void ApplyValue(const KeywordRule& rule, const ConfigurationLine& line,
                Settings* settings, Log& log) {
  const std::string& word = line.word;
  switch (rule.form) {
    case Form::kCaseKeptWord:
      settings->*rule.text = line.rawWord;
      break;
    case Form::kUpperWord:
      settings->*rule.text = word;
      break;
    case Form::kZone:
      settings->*rule.text = CutTo(word, kZoneLength);
      settings->ownZoneNumber = TextToInt32(settings->*rule.text);
      break;
    case Form::kFlag:
      if (word == kFlagOn) settings->*rule.flag = true;
      if (word == kFlagOff) settings->*rule.flag = false;
      break;
    case Form::kCount: {
      if (IsNumberOutOfRange(word)) {
        LogOutOfRange(log, *settings, rule.keyword, kNumberOutOfRange, word);
        break;
      }
      const int32_t count = TextToInt32(word);
      settings->*rule.number = count > 0 ? count : 0;
      break;
    }
    case Form::kRest:
      settings->*rule.text = TextFromColumns(line.raw, rule.column, kToEnd);
      break;
    case Form::kFirstOfRest:
      settings->*rule.text =
          TextFromColumns(line.upper, rule.column, kToEnd).substr(0, 1);
      break;
    case Form::kInbound:
      // A bare INBOUND would make "/" an inbound directory.
      if (!line.rawWord.empty() &&
          settings->inboundDirs.size() < kMaxInboundDirs) {
        settings->inboundDirs.push_back(WithTrailingSeparator(line.rawWord));
      }
      break;
    case Form::kAddress:
      if (IsAddressOutOfRange(word)) {
        LogOutOfRange(log, *settings, rule.keyword, kAddressOutOfRange, word);
        break;
      }
      settings->ownAddress = ParseNetAddress(word);
      break;
    case Form::kPublish:
      for (int day = 0; day < 7; ++day) {
        if (word == kWeekdayCodes[day]) settings->publishDay = day;
      }
      break;
    case Form::kSpeed:
      AddSpeeds(word, &settings->speedList);
      break;
    case Form::kLanguage:
      ApplyLanguage(rule, line.upper, settings, log);
      break;
    default:
      break;
  }
}

// The source of a DATA, HOST or REGION line; nullopt, after a "! " line
// naming what is wrong, for a line to pass over.
std::optional<UpdateSource> ReadSource(const KeywordRule& rule,
                                       const ConfigurationLine& line,
                                       const Settings& settings, Log& log) {
  UpdateSource source;
  if (rule.form == Form::kData) {
    source.kind = SourceKind::kData;
    source.fakenet = -1;
    source.fileName = RestWithoutBlanks(line.raw, rule.column);
    return source;
  }
  source.kind =
      rule.form == Form::kHost ? SourceKind::kHost : SourceKind::kRegion;
  // A boss under another fakenet number than the one configured would have
  // every update refused; the line is passed over.
  if (IsNumberOutOfRange(line.word)) {
    LogOutOfRange(log, settings, rule.keyword, kNumberOutOfRange, line.word);
    return std::nullopt;
  }
  source.fakenet = TextToInt32(line.word);
  source.fileName = WordOf(line.raw, 3);
  if (!IsPlainName(source.fileName)) {
    log.LogLine(LogLevel::kWarning,
                std::string(rule.keyword) +
                    std::string(kNotAPlainName.Pick(settings.language)) +
                    source.fileName);
    return std::nullopt;
  }
  const int passwordWord = rule.form == Form::kHost ? kHostWordsWithPassword
                                                    : kRegionWordsWithPassword;
  if (rule.form == Form::kRegion) {
    const std::string address = WordOf(line.upper, 4);
    if (IsAddressOutOfRange(address)) {
      LogOutOfRange(log, settings, rule.keyword, kAddressOutOfRange, address);
      return std::nullopt;
    }
    source.bossAddress = ParseNetAddress(address);
  }
  if (WordCount(line.upper) == passwordWord) {
    source.password =
        CutTo(WordOf(line.upper, passwordWord), kMaxPasswordLength);
  }
  return source;
}

void ApplyReplyText(const KeywordRule& rule, const std::string& raw,
                    const std::string& upper, Settings* settings) {
  const std::string code = TextFromColumns(upper, rule.column, 1);
  if (code.empty()) return;
  const int entry = ReplyEntryOfCode(code[0]);
  if (entry < 0) return;
  const std::string text = TextFromColumns(raw, rule.column + 1, kToEnd);
  if (text.empty()) return;
  settings->replyTexts.texts[static_cast<int>(rule.language)][entry] = text;
}

// Settings that follow from the lines read: trailing "/", home-relative
// file names, defaults that depend on other settings, the archiver pair of
// the running flavour.
// A directory that is not set stays empty: taken as "/" it would put
// replies, stored copies and lists into the root directory.  The phases
// that need it do not run (run control).
void CompleteSettings(Settings* settings) {
  settings->updateDir = DirectoryValue(settings->updateDir);
  settings->netmailDir = DirectoryValue(settings->netmailDir);
  settings->listDir = DirectoryValue(settings->listDir);
  settings->wasteDir = DirectoryValue(settings->wasteDir);
  for (std::string* file : {&settings->prologFile, &settings->epilogFile,
                            &settings->fakenetListFile}) {
    if (!file->empty() && !IsAbsolutePath(*file)) {
      *file = CutText(settings->homeDir + *file);
    }
  }
  settings->archiveDir = settings->archiveDir.empty()
                             ? settings->listDir
                             : WithTrailingSeparator(settings->archiveDir);
  if (settings->speedList.empty()) {
    for (std::string_view speed : kDefaultSpeeds) {
      settings->speedList.emplace_back(speed);
    }
  }
  if (settings->flavour == Flavour::kOs2) {
    settings->arcCommand = settings->os2ArcCommand;
    settings->arcExtension = settings->os2ArcExtension;
  } else {
    settings->arcCommand = settings->dosArcCommand;
    settings->arcExtension = settings->dosArcExtension;
  }
}

}  // namespace

void ApplyConfigurationLines(const std::vector<std::string>& lines,
                             Settings* settings, Log& log) {
  ResetConfiguration(settings);
  size_t sourcesPassedOver = 0;

  for (const std::string& line : lines) {
    const ConfigurationLine words(line);
    const KeywordRule* rule = FindRule(WordOf(words.upper, 1));
    if (rule == nullptr) continue;
    switch (rule->form) {
      case Form::kData:
      case Form::kHost:
      case Form::kRegion:
        if (settings->updateSources.size() >= kMaxUpdateSources) {
          ++sourcesPassedOver;
        } else if (std::optional<UpdateSource> source =
                       ReadSource(*rule, words, *settings, log)) {
          settings->updateSources.push_back(std::move(*source));
        }
        break;
      case Form::kReplyText:
        ApplyReplyText(*rule, words.raw, words.upper, settings);
        break;
      case Form::kSubmit:
        if (std::optional<Submission> submission =
                ParseSubmission(words.upper, log, settings->language)) {
          settings->submissions.push_back(*submission);
        }
        break;
      case Form::kAnnounce:
        // A bare ANNOUNCE would make "/" an echo area.
        if (!words.rawWord.empty()) {
          std::string toName = WordOf(words.raw, 3);
          std::replace(toName.begin(), toName.end(), '_', ' ');
          settings->announcements.push_back(
              {WithTrailingSeparator(words.rawWord),
               toName.empty() ? std::string(kAnnounceToAll) : toName});
        }
        break;
      default:
        ApplyValue(*rule, words, settings, log);
        break;
    }
  }

  CompleteSettings(settings);

  if (sourcesPassedOver > 0) {
    log.LogLine(LogLevel::kWarning,
                std::string(kTooManySources.Pick(settings->language)) +
                    std::to_string(sourcesPassedOver));
  }
}

ConfigurationResult ReadConfiguration(FileSystem& files, Settings* settings,
                                      Log& log) {
  ResetConfiguration(settings);

  // A configuration of another letter case (tesslin.cfg for TESSLIN.CFG)
  // is the one meant.
  std::string path = settings->options.configFileName;
  if (!files.PathExists(path)) {
    const std::string resolved = files.ResolveCase(path);
    if (!resolved.empty()) path = resolved;
  }
  std::vector<std::string> lines;
  if (files.IsDirectory(path) || ReadTextLines(files, path, &lines) != 0) {
    return ConfigurationResult::kNotFound;
  }

  ApplyConfigurationLines(lines, settings, log);

  for (const std::string* directory :
       {&settings->updateDir, &settings->listDir, &settings->archiveDir,
        &settings->wasteDir}) {
    EnsureDirectory(files, *directory, log, settings->language);
  }
  // A rejected update stored over the accepted copy of its boss would
  // take the boss out of the next lists; and anybody can drop an update
  // into the inbound.  Without WASTE the updates are not processed.
  if (!settings->wasteDir.empty() &&
      files.SameFile(settings->wasteDir, settings->updateDir)) {
    log.LogLine(LogLevel::kWarning,
                "WASTE " + settings->wasteDir +
                    std::string(kWasteIsUpdate.Pick(settings->language)));
    settings->wasteDir.clear();
  }
  // An update read from where its stored copy goes would be deleted as
  // its own old copy.
  std::erase_if(settings->inboundDirs, [&](const std::string& inbound) {
    const bool store = files.SameFile(inbound, settings->updateDir) ||
                       files.SameFile(inbound, settings->wasteDir);
    if (store) {
      log.LogLine(LogLevel::kWarning,
                  "INBOUND " + inbound +
                      std::string(kInboundIsStore.Pick(settings->language)));
    }
    return store;
  });
  return ConfigurationResult::kRead;
}

void EnsureDirectory(FileSystem& files, const std::string& path, Log& log,
                     Language language) {
  if (path.empty()) return;
  const std::string full = WithTrailingSeparator(path);
  if (files.PathExists(full)) return;
  // Every level created gets its own line, and each line names the whole
  // path: the keeper sees which setting caused it.
  const std::string message = std::string(kDirectoryNotFound.Pick(language)) +
                              full +
                              std::string(kCreatingDirectory.Pick(language));
  // A level that cannot be made is passed over: the phase that needs the
  // directory finds it missing.
  size_t made = 0;
  static_cast<void>(MakeDirectories(files, full, &made));
  for (; made > 0; --made) log.LogLine(LogLevel::kWarning, message);
}

}  // namespace tess
