#include "update/update_file.h"

#include <optional>

#include "core/text.h"
#include "platform/text_file.h"

namespace tess {

namespace {

constexpr std::string_view kPasswordWord = "PASSWORD";
constexpr std::string_view kRegionKeyword = "REGION,";
constexpr std::string_view kHostKeyword = "HOST,";

// The kind of a line that is recorded; nullopt for every other line.
std::optional<uint8_t> RecordedKind(std::string_view line,
                                    std::string_view upper) {
  if (StartsWith(upper, kRegionKeyword)) return kRegionLine;
  if (StartsWith(upper, kHostKeyword)) return kHostLine;
  if (StartsWith(line, ",")) return kPointLine;
  return std::nullopt;
}

bool IsPasswordComment(std::string_view line, std::string_view upper) {
  return StartsWith(line, ";") && Contains(upper, kPasswordWord);
}

std::string PasswordOf(std::string_view upper) {
  const size_t at = upper.find(kPasswordWord);
  const std::string behind =
      TrimLeading(upper.substr(at + kPasswordWord.size()));
  return TrimLeading(CutTo(behind, kMaxUpdatePasswordLength));
}

}  // namespace

SegmentLine SplitSegmentLine(std::string_view text, uint8_t kind) {
  SegmentLine line;
  line.kind = kind;
  std::string rest = RestAfterComma(text);
  line.number = CutTo(TextBeforeComma(rest), kNumberWidth);
  std::string* const fields[] = {&line.systemName, &line.location,
                                 &line.sysopName, &line.phone, &line.speed};
  const size_t widths[] = {kSystemNameWidth, kLocationWidth, kSysopNameWidth,
                           kPhoneWidth, kSpeedWidth};
  for (size_t i = 0; i < std::size(fields); ++i) {
    rest = RestAfterComma(rest);
    *fields[i] = CutTo(TextBeforeComma(rest), widths[i]);
  }
  line.flags = CutTo(RestAfterComma(rest), kFlagsWidth);
  return line;
}

UpdateFile ParseUpdateLines(const std::vector<std::string>& lines) {
  UpdateFile update;
  for (const std::string& line : lines) {
    const std::string upper = UpperCase(line);
    if (IsPasswordComment(line, upper)) {
      update.password = PasswordOf(upper);
      continue;
    }
    const std::optional<uint8_t> kind = RecordedKind(line, upper);
    if (!kind) continue;
    // Further lines are counted rather than kept: the caller reports them.
    if (update.lines.size() == kMaxSegmentLines) {
      ++update.droppedLines;
      continue;
    }
    update.lines.push_back(SplitSegmentLine(line, *kind));
  }
  return update;
}

bool ReadUpdateFile(const std::string& path, UpdateFile* update, int* error) {
  *update = UpdateFile();
  std::vector<std::string> lines;
  if (!ReadTextLines(path, &lines, error)) return false;
  *update = ParseUpdateLines(lines);
  return true;
}

}  // namespace tess
