#include "compile/list_writer.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "context/flavour.h"
#include "context/log.h"
#include "listfile/day_files.h"
#include "listfile/list_crc.h"
#include "listfile/list_header.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/text_file.h"
#include "util/text.h"

namespace tess {

namespace {

constexpr std::string_view kWorkExtension = ".$$$";
constexpr std::string_view kBossPrefix = "Boss,";
constexpr std::string_view kClosingLead = ";S Pointlist compiled with ";

constexpr Localized kWriting3D = {"Writing 3D list.", "Schreibe 3D-Liste."};
constexpr Localized kWriting4D = {"Writing 4D list.", "Schreibe 4D-Liste."};
constexpr Localized kCalculatingCrc = {"Calculating CRC : ", "Berechne CRC : "};
constexpr Localized kCannotWrite = {"Cannot write ",
                                    "Fehler beim Schreiben von "};
constexpr Localized kCannotRead = {"Cannot read ", "Fehler beim Lesen von "};
constexpr Localized kCannotDelete = {"Cannot delete ",
                                     "Fehler beim Loeschen von "};
constexpr Localized kNotPublished = {"List not published: ",
                                     "Liste nicht veroeffentlicht: "};

// The work file is given its body in blocks of at least this size.
constexpr size_t kCopyBlockSize = 65536;
// What a body reserves when it is opened (a list of some 30,000 points is
// 1.5 MB).
constexpr size_t kBodyRoom = 2 << 20;
constexpr size_t kShortLine = 24;
// The CRC of a body is taken in blocks of at least this size: the CRC
// takes four bytes at a time, and lines are short.
constexpr size_t kCrcBlockSize = 65536;

void LogFailure(const Context& context, const Localized& lead,
                const std::string& path, int error) {
  context.LogLine(LogLevel::kWarning,
                  FailureText(context.Text(lead), path, error));
}

void LogNotPublished(const Context& context, const std::string& listPath) {
  std::string text(context.Text(kNotPublished));
  text += listPath;
  context.LogLine(LogLevel::kWarning, text);
}

// Header, then the body byte for byte, so that the header's CRC covers
// exactly what follows it.  Reports its own failures.
bool PublishList(const Context& context, const std::string& listPath,
                 const std::string& header, std::string_view body) {
  TextFileWriter list(context.env.files());
  // A failed open stays in the writer and is reported by Commit.
  static_cast<void>(list.Open(listPath, TextFileWriter::Mode::kReplace));
  list.WriteLine(header);
  // A large body is written as it stands, not through the writer's buffer.
  list.WriteRaw(body);
  if (!list.Commit()) {
    LogFailure(context, kCannotWrite, listPath, list.error());
    return false;
  }
  return true;
}

// Whether a reader of the file would find a line end in the line.
bool HoldsLineEnd(std::string_view line) {
  for (const char c : {'\r', '\n', kEndOfText}) {
    if (std::memchr(line.data(), c, line.size()) != nullptr) return true;
  }
  return false;
}

}  // namespace

std::string ListFileName(const Settings& settings, std::string_view base,
                         std::string_view dayText) {
  std::string prefix = settings.listDir;
  prefix.append(base);
  return DayFileName(prefix, dayText);
}

std::string WorkFileName(const Settings& settings, std::string_view base) {
  std::string name = settings.listDir;
  name.append(base);
  name.append(kWorkExtension);
  return name;
}

const std::string& ListBaseName(const Settings& settings, ListForm form) {
  return form == ListForm::k3D ? settings.list3DName : settings.list4DName;
}

std::string BossLine(std::string_view ownZone, std::string_view netNode) {
  std::string line(kBossPrefix);
  line.append(ownZone);
  line.push_back(':');
  line.append(netNode);
  return CutText(line);
}

std::string ClosingLine() {
  std::string line(kClosingLead);
  line.append(kProgramName);
  line.push_back(' ');
  line.append(kProgramVersion);
  line.push_back('.');
  return line;
}

void ListBody::Open(const std::string& workPath) {
  text_.clear();
  // Room for the list of a large net at once: growing copies the body, and
  // the pages not written to are never touched.
  text_.reserve(kBodyRoom);
  written_ = 0;
  summed_ = 0;
  crc_ = 0;
  lengths_.clear();
  // A length per line, by a length of line that lists stay above.
  lengths_.reserve(kBodyRoom / kShortLine);
  lengthsKept_ = true;
  file_.Open(workPath, TextFileWriter::Mode::kReplace);
}

void ListBody::WriteLine(std::string_view line) {
  if (HoldsLineEnd(line)) lengthsKept_ = false;
  WriteReadLine(line);
}

void ListBody::WriteReadLine(std::string_view line) {
  if (line.size() <= kMaxLineLength) {
    lengths_.push_back(static_cast<uint8_t>(line.size()));
  } else {
    lengthsKept_ = false;
  }
  text_.append(line);
  text_.append(kTextLineEnd);
  if (text_.size() - written_ >= kCopyBlockSize) WriteRest();
  if (text_.size() - summed_ >= kCrcBlockSize) Crc();
}

void ListBody::WriteRest() {
  file_.WriteRaw(std::string_view(text_).substr(written_));
  written_ = text_.size();
}

BodyState ListBody::Close(const Context& context) {
  WriteRest();
  if (file_.Commit()) return BodyState::kComplete;
  LogWriteFailure(context, file_.path(), file_.error());
  return BodyState::kIncomplete;
}

uint16_t ListBody::Crc() {
  crc_ = UpdateListCrc(crc_, std::string_view(text_).substr(summed_));
  summed_ = text_.size();
  return crc_;
}

std::string ListBody::TakeText() {
  written_ = 0;
  summed_ = 0;
  crc_ = 0;
  lengths_.clear();
  lengthsKept_ = true;
  return std::move(text_);
}

TextLines ListBody::TakeLines(std::string_view header) {
  const std::vector<uint8_t> lengths = std::move(lengths_);
  const bool lengthsKept = lengthsKept_;
  std::string text = TakeText();
  // The header goes in front of the body where it stands, in the room the
  // body reserved.
  text.insert(0, std::string(header) + std::string(kTextLineEnd));
  // Cutting the text again would search it for every line end.
  if (!lengthsKept || header.size() > kMaxLineLength || HoldsLineEnd(header)) {
    return CutTextLines(std::move(text));
  }
  TextLines lines;
  lines.madeText = std::make_unique<const std::string>(std::move(text));
  lines.text = *lines.madeText;
  lines.lines.reserve(lengths.size() + 1);
  lines.lines.push_back(lines.text.substr(0, header.size()));
  size_t at = header.size() + kTextLineEnd.size();
  for (const uint8_t length : lengths) {
    lines.lines.push_back(lines.text.substr(at, length));
    at += length + kTextLineEnd.size();
  }
  return lines;
}

void OpenWorkFiles(const Settings& settings, WorkFiles* files) {
  files->list3D.Open(WorkFileName(settings, settings.list3DName));
  files->list4D.Open(WorkFileName(settings, settings.list4DName));
}

bool FinishList(const Context& context, const PublicationDay& day,
                ListForm form, BodyState state, ListBody& body,
                TextLines* published) {
  const Settings& settings = context.settings;
  const std::string listPath =
      ListFileName(settings, ListBaseName(settings, form), day.dayText);

  context.LogLine(
      LogLevel::kInfo,
      context.Text(form == ListForm::k3D ? kWriting3D : kWriting4D));
  bool done = false;
  if (state == BodyState::kIncomplete) {
    // The failure of the body itself has been reported when it was closed.
    LogNotPublished(context, listPath);
  } else {
    const uint16_t crc = body.Crc();
    std::string text(context.Text(kCalculatingCrc));
    text += std::to_string(crc);
    context.LogLine(LogLevel::kInfo, text);
    const std::string header = HeaderLine(settings.listName, day.Date(),
                                          day.dayText, settings.language, crc);
    done = PublishList(context, listPath, header, body.Text());
    if (done) {
      *published = body.TakeLines(header);
    } else {
      body.TakeText();
      LogNotPublished(context, listPath);
    }
  }
  context.env.console().NewLine();
  return done;
}

void DeleteWorkFiles(const Context& context) {
  const Settings& settings = context.settings;
  FileSystem& files = context.env.files();
  for (const std::string* base : {&settings.list3DName, &settings.list4DName}) {
    const std::string path = WorkFileName(settings, *base);
    if (!EntryExists(files, path)) continue;
    // A work file left behind is removed by the next run.
    if (const int error = DeleteFile(files, path); error != 0) {
      LogFailure(context, kCannotDelete, path, error);
    }
  }
}

void LogReadFailure(const Context& context, const std::string& path,
                    int error) {
  LogFailure(context, kCannotRead, path, error);
}

void LogWriteFailure(const Context& context, const std::string& path,
                     int error) {
  LogFailure(context, kCannotWrite, path, error);
}

}  // namespace tess
