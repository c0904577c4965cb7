#include "context/log.h"

#include <string>
#include <utility>

#include "context/flavour.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "util/dates.h"
#include "util/text.h"

namespace tess {

namespace {

constexpr std::string_view kHeaderTail = " - Logfile";

std::string_view MarkerOf(LogLevel level) {
  switch (level) {
    case LogLevel::kRun:
      return "* ";
    case LogLevel::kStep:
      return "+ ";
    case LogLevel::kWarning:
      return "! ";
    case LogLevel::kInfo:
      return "# ";
    case LogLevel::kError:
      return "- ";
    case LogLevel::kEmpty:
      break;
  }
  return "";
}

}  // namespace

Log::Log(Env& env, std::string path, std::string_view versionTag)
    : env_(env), path_(std::move(path)), versionTag_(versionTag) {}

void Log::LogLine(LogLevel level, std::string_view text) {
  const LocalTime now = env_.Now();
  std::string line = std::string(MarkerOf(level));
  line += DateText(now);
  line += ' ';
  line += TimeText(now);
  line += kLogTag;
  line += text;
  line = CutText(line);

  if (!path_.empty()) WriteToFile(level, line);
  if (level == LogLevel::kEmpty) return;
  Console& console = env_.console();
  console.Write(TextFromColumns(line, kLogTextColumn, kMaxTextLength));
  console.NewLine();
}

void Log::WriteToFile(LogLevel level, std::string_view line) {
  // A log of another letter case (tesslin.log for TESSLIN.LOG) is the same
  // log; only a log that is not there at all gets a header.  Once a line
  // is written, the name is known for the rest of the run: no lookup per
  // line.
  std::string target =
      target_.empty() ? env_.files().ResolveCase(path_) : target_;
  const bool isNew = target.empty();
  if (isNew) target = path_;

  TextFileWriter writer(env_.files());
  if (writer.Open(target, TextFileWriter::Mode::kAppend)) {
    target_ = target;
    if (isNew && level != LogLevel::kEmpty) {
      std::string header(kProgramName);
      header += ' ';
      header += versionTag_;
      header += " - ";
      header += kProgramKind;
      header += kHeaderTail;
      writer.WriteLine(header);
      writer.WriteLine("");
    }
    writer.WriteLine(level == LogLevel::kEmpty ? std::string_view() : line);
    // A log that cannot be written has nowhere to say so but the console,
    // which shows the line anyway.
    static_cast<void>(writer.Commit());
  }
}

std::string FailureText(std::string_view lead, std::string_view path,
                        std::string_view joint, int error,
                        std::string_view tail) {
  constexpr std::string_view kElision = "...";
  // Below that much of the path, a shortened one would tell nothing.
  constexpr size_t kShortestKept = 16;
  const std::string reason =
      std::string(joint) + ErrorText(error) + std::string(tail);
  const size_t room = kMaxTextLength - (kLogTextColumn - 1);
  std::string text(lead);
  const size_t fixed = text.size() + reason.size() + kElision.size();
  if (text.size() + path.size() + reason.size() > room &&
      fixed + kShortestKept <= room) {
    const size_t kept = room - fixed;
    const size_t head = kept / 2;
    text += path.substr(0, head);
    text += kElision;
    text += path.substr(path.size() - (kept - head));
  } else {
    text += path;
  }
  return text + reason;
}

std::string DateText(const LocalTime& time) {
  return ZeroPadded(time.day, 2) + AlignRight(MonthAbbreviation(time.month), 4);
}

std::string TimeText(const LocalTime& time) {
  return ZeroPadded(time.hour, 2) + ":" + ZeroPadded(time.minute, 2) + ":" +
         ZeroPadded(time.second, 2);
}

}  // namespace tess
