#include "update/update_file.h"

#include <utility>

#include "context/settings.h"
#include "platform/text_file.h"
#include "util/text.h"

namespace tess {

namespace {

constexpr std::string_view kPasswordWord = "PASSWORD";
constexpr std::string_view kLeadingBlanks = " \t";
constexpr size_t kUsualSegmentLines = 64;

std::string PasswordOf(std::string_view upper) {
  const size_t at = upper.find(kPasswordWord);
  const std::string behind =
      TrimLeading(upper.substr(at + kPasswordWord.size()));
  return TrimLeading(CutTo(behind, kMaxPasswordLength));
}

// The keyword table's entry for the text in front of the line's first
// comma; nullptr for a line without a comma or another keyword.
const SegmentKeyword* KeywordOf(std::string_view line) {
  const size_t comma = line.find(',');
  if (comma == std::string_view::npos) return nullptr;
  return FindSegmentKeyword(line.substr(0, comma), KeywordCase::kIgnoreCase);
}

void LeaveOut(UpdateFile* update, std::string_view line) {
  if (update->leftOutLines.size() < kMaxReportedLeftOutLines) {
    update->leftOutLines.emplace_back(line);
  }
  ++update->leftOutCount;
}

// Takes the lines of an update one after the other; memory holds what is
// kept, never the whole file.
class UpdateParser {
 public:
  void Add(std::string_view raw) {
    // Mended in a buffer kept from line to line; a line without control
    // characters, as nearly all are, is taken where it stands.
    if (HasControlCharacter(raw)) {
      mended_.assign(raw);
      ReplaceControlCharacters(mended_);
      raw = mended_;
    }
    const size_t start = raw.find_first_not_of(kLeadingBlanks);
    if (start == std::string_view::npos) return;
    const std::string_view line = raw.substr(start);
    if (StartsWith(line, ";")) {
      if (ContainsUpperCase(line, kPasswordWord))
        update_.password = PasswordOf(UpperCase(line));
      return;
    }
    const SegmentKeyword* keyword = KeywordOf(line);
    // A Boss line heads a segment in the 4D form; further down it would
    // silently hand its points to the boss above.
    if (keyword == nullptr ||
        (keyword->kind == SegmentLineKind::kBoss && recognised_ > 0)) {
      LeaveOut(&update_, raw);
      return;
    }
    ++recognised_;
    // Further lines are counted rather than kept: the caller reports them.
    if (update_.lines.size() == kMaxSegmentLines) {
      ++update_.droppedLines;
      return;
    }
    // Room for a usual segment at once: a line is nine strings to move.
    if (update_.lines.empty()) update_.lines.reserve(kUsualSegmentLines);
    update_.lines.push_back(MakeSegmentLine(line, *keyword));
  }

  UpdateFile& update() { return update_; }

 private:
  UpdateFile update_;
  size_t recognised_ = 0;
  std::string mended_;
};

}  // namespace

UpdateFile ParseUpdateLines(const std::vector<std::string>& lines) {
  UpdateParser parser;
  for (const std::string& line : lines) parser.Add(line);
  return std::move(parser.update());
}

int ReadUpdateFile(FileSystem& files, const std::string& path,
                   UpdateFile* update) {
  TextLineReader reader;
  return ReadUpdateFile(reader, files, path, update);
}

int ReadUpdateFile(TextLineReader& reader, FileSystem& files,
                   const std::string& path, UpdateFile* update) {
  *update = UpdateFile();
  UpdateParser parser;
  const int error =
      reader.ForEachLine(files, path, [&parser](std::string_view line) {
        parser.Add(line);
        return true;
      });
  if (error != 0) return error;
  *update = std::move(parser.update());
  return 0;
}

}  // namespace tess
