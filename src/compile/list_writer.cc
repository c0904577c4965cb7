#include "compile/list_writer.h"

#include <vector>

#include "core/day_files.h"
#include "core/files.h"
#include "core/flavour.h"
#include "core/list_crc.h"
#include "core/list_header.h"
#include "core/log.h"
#include "core/text.h"
#include "platform/file_system.h"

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

constexpr size_t kCopyBlockSize = 8192;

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
bool PublishList(const Context& context, const std::string& workPath,
                 const std::string& listPath, const std::string& header) {
  FileSystem& files = context.env.files();
  RawFile body;
  int error = body.Open(files, workPath, RawFile::Access::kReadOnly);
  if (error != 0) {
    LogFailure(context, kCannotRead, workPath, error);
    return false;
  }
  TextFileWriter list(files);
  // A failed open stays in the writer and is reported by Commit.
  static_cast<void>(list.Open(listPath, TextFileWriter::Mode::kReplace));
  list.WriteLine(header);
  std::vector<char> buffer(kCopyBlockSize);
  for (;;) {
    size_t done = 0;
    error = body.Read(buffer.data(), buffer.size(), &done);
    if (error != 0) {
      list.Abandon();
      LogFailure(context, kCannotRead, workPath, error);
      return false;
    }
    list.WriteRaw(std::string_view(buffer.data(), done));
    if (done < buffer.size()) break;
  }
  if (!list.Commit()) {
    LogFailure(context, kCannotWrite, listPath, list.error());
    return false;
  }
  return true;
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

void OpenWorkFiles(const Settings& settings, WorkFiles* files) {
  files->list3D.Open(WorkFileName(settings, settings.list3DName),
                     TextFileWriter::Mode::kReplace);
  files->list4D.Open(WorkFileName(settings, settings.list4DName),
                     TextFileWriter::Mode::kReplace);
}

BodyState CloseWorkFile(const Context& context, TextFileWriter& file) {
  if (file.Commit()) return BodyState::kComplete;
  LogWriteFailure(context, file.path(), file.error());
  return BodyState::kIncomplete;
}

bool FinishList(const Context& context, const PublicationDay& day,
                ListForm form, BodyState body) {
  const Settings& settings = context.settings;
  const std::string& base = ListBaseName(settings, form);
  const std::string workPath = WorkFileName(settings, base);
  const std::string listPath = ListFileName(settings, base, day.dayText);

  context.LogLine(
      LogLevel::kInfo,
      context.Text(form == ListForm::k3D ? kWriting3D : kWriting4D));
  bool published = false;
  uint16_t crc = 0;
  if (body == BodyState::kIncomplete) {
    // The failure of the body itself has been reported when it was closed.
    LogNotPublished(context, listPath);
  } else if (const int error =
                 ComputeFileCrc(context.env.files(), workPath, &crc);
             error != 0) {
    LogFailure(context, kCannotRead, workPath, error);
    LogNotPublished(context, listPath);
  } else {
    std::string text(context.Text(kCalculatingCrc));
    text += std::to_string(crc);
    context.LogLine(LogLevel::kInfo, text);
    published = PublishList(context, workPath, listPath,
                            HeaderLine(settings.listName, day.Date(),
                                       day.dayText, settings.language, crc));
    if (!published) LogNotPublished(context, listPath);
  }
  context.env.console().NewLine();
  return published;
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
