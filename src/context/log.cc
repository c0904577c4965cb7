#include "context/log.h"

#include <algorithm>
#include <string>
#include <string_view>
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
  // Put together in a buffer kept from line to line.
  std::string& line = line_;
  line.assign(MarkerOf(level));
  line += DateText(now);
  line += ' ';
  line += TimeText(now);
  line += kLogTag;
  line += text;
  if (line.size() > kMaxTextLength) line.resize(kMaxTextLength);

  if (!path_.empty()) WriteToFile(level, line);
  if (level == LogLevel::kEmpty) return;
  Console& console = env_.console();
  // The text from its column on, blanks in front passed over.
  std::string_view shown = std::string_view(line).substr(
      std::min(line.size(), static_cast<size_t>(kLogTextColumn - 1)));
  shown.remove_prefix(std::min(shown.find_first_not_of(' '), shown.size()));
  console.Write(shown);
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

namespace {

// ZeroPadded(value, 2), without its strings for the usual two digits.
void AppendTwoDigits(int value, std::string* text) {
  if (value < 0 || value > 99) {
    text->append(ZeroPadded(value, 2));
    return;
  }
  text->push_back(static_cast<char>('0' + value / 10));
  text->push_back(static_cast<char>('0' + value % 10));
}

}  // namespace

std::string DateText(const LocalTime& time) {
  std::string text;
  AppendTwoDigits(time.day, &text);
  text += AlignRight(MonthAbbreviation(time.month), 4);
  return text;
}

std::string TimeText(const LocalTime& time) {
  std::string text;
  AppendTwoDigits(time.hour, &text);
  text.push_back(':');
  AppendTwoDigits(time.minute, &text);
  text.push_back(':');
  AppendTwoDigits(time.second, &text);
  return text;
}

}  // namespace tess
