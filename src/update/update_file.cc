#include "update/update_file.h"

#include "core/text.h"
#include "platform/text_file.h"

namespace tess {

namespace {

constexpr std::string_view kPasswordWord = "PASSWORD";
constexpr std::string_view kLeadingBlanks = " \t";

std::string PasswordOf(std::string_view upper) {
  const size_t at = upper.find(kPasswordWord);
  const std::string behind =
      TrimLeading(upper.substr(at + kPasswordWord.size()));
  return TrimLeading(CutTo(behind, kMaxUpdatePasswordLength));
}

// The keyword table's entry for the text in front of the line's first
// comma; nullptr for a line without a comma or another keyword.
const SegmentKeyword* KeywordOf(std::string_view line) {
  const size_t comma = line.find(',');
  if (comma == std::string_view::npos) return nullptr;
  return FindSegmentKeyword(line.substr(0, comma), KeywordCase::kIgnoreCase);
}

void LeaveOut(UpdateFile* update, const std::string& line) {
  if (update->leftOutLines.size() < kMaxReportedLeftOutLines) {
    update->leftOutLines.push_back(line);
  }
  ++update->leftOutCount;
}

}  // namespace

UpdateFile ParseUpdateLines(const std::vector<std::string>& lines) {
  UpdateFile update;
  size_t recognised = 0;
  for (const std::string& read : lines) {
    const std::string raw = WithoutControlCharacters(read);
    const size_t start = raw.find_first_not_of(kLeadingBlanks);
    if (start == std::string::npos) continue;
    const std::string_view line = std::string_view(raw).substr(start);
    if (StartsWith(line, ";")) {
      const std::string upper = UpperCase(line);
      if (Contains(upper, kPasswordWord)) update.password = PasswordOf(upper);
      continue;
    }
    const SegmentKeyword* keyword = KeywordOf(line);
    // A Boss line heads a segment in the 4D form; further down it would
    // silently hand its points to the boss above.
    if (keyword == nullptr ||
        (keyword->kind == SegmentLineKind::kBoss && recognised > 0)) {
      LeaveOut(&update, raw);
      continue;
    }
    ++recognised;
    // Further lines are counted rather than kept: the caller reports them.
    if (update.lines.size() == kMaxSegmentLines) {
      ++update.droppedLines;
      continue;
    }
    update.lines.push_back(MakeSegmentLine(line, *keyword));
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
