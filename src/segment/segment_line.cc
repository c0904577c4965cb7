#include "segment/segment_line.h"

#include <algorithm>

#include "platform/name_match.h"

namespace tess {

namespace {

// Every control character but the tab.
bool IsControl(char c) {
  return (static_cast<unsigned char>(c) < 0x20) & (c != '\t');
}

// The table's spelling of a host, region or Boss line.
std::string_view SpellingOf(SegmentLineKind kind) {
  for (const SegmentKeyword& entry : kSegmentKeywords) {
    if (entry.kind == kind) return entry.spelling;
  }
  return {};
}

// The text up to the next comma, and `rest` moved behind that comma; the
// whole of `rest` when no comma follows.
inline std::string_view NextField(std::string_view* rest) {
  const size_t comma = rest->find(',');
  const std::string_view field = rest->substr(0, comma);
  rest->remove_prefix(comma == std::string_view::npos ? rest->size()
                                                      : comma + 1);
  return field;
}

// Sets `field` to the first `width` characters of `text`, in place: the
// fields of tens of thousands of lines are filled this way.
void Keep(std::string* field, std::string_view text, size_t width) {
  field->assign(text.data(), std::min(text.size(), width));
}

}  // namespace

const SegmentKeyword* FindSegmentKeyword(std::string_view keyword,
                                         KeywordCase match) {
  const auto same = [&](std::string_view spelling) {
    if (match == KeywordCase::kExact) return spelling == keyword;
    return EqualIgnoringCase(spelling, keyword);
  };
  for (const SegmentKeyword& entry : kSegmentKeywords) {
    if (same(entry.spelling)) return &entry;
  }
  return nullptr;
}

NodelistFields SplitNodelistFields(std::string_view line) {
  NodelistFields fields;
  std::string_view rest = line;
  fields.keyword = NextField(&rest);
  fields.number = NextField(&rest);
  fields.systemName = NextField(&rest);
  fields.location = NextField(&rest);
  fields.sysopName = NextField(&rest);
  fields.phone = NextField(&rest);
  fields.speed = NextField(&rest);
  fields.flags = rest;
  return fields;
}

void ReplaceControlCharacters(std::string& text) {
  // Written without a branch so that the compiler can take many characters
  // at a time: every line of every update passes here.
  for (char& c : text) c = IsControl(c) ? '?' : c;
}

bool HasControlCharacter(std::string_view text) {
  // Without a branch, as above.
  unsigned char found = 0;
  for (const char c : text) found |= static_cast<unsigned char>(IsControl(c));
  return found != 0;
}

SegmentLine MakeSegmentLine(std::string_view text,
                            const SegmentKeyword& keyword) {
  const NodelistFields fields = SplitNodelistFields(text);
  SegmentLine line;
  line.kind = keyword.kind;
  if (keyword.kind == SegmentLineKind::kPoint) line.keyword = keyword.spelling;
  Keep(&line.number, fields.number, kNumberWidth);
  Keep(&line.systemName, fields.systemName, kSystemNameWidth);
  Keep(&line.location, fields.location, kLocationWidth);
  Keep(&line.sysopName, fields.sysopName, kSysopNameWidth);
  Keep(&line.phone, fields.phone, kPhoneWidth);
  Keep(&line.speed, fields.speed, kSpeedWidth);
  Keep(&line.flags, fields.flags, kFlagsWidth);
  if (keyword.kind == SegmentLineKind::kBoss) {
    // "Boss,2:240/100": the address is the only field.
    Keep(&line.systemName, fields.number, kSystemNameWidth);
    line.number.clear();
  }
  return line;
}

void AppendSegmentLine(const SegmentLine& line, std::string* text) {
  const std::string_view keyword = line.kind == SegmentLineKind::kPoint
                                       ? std::string_view(line.keyword)
                                       : SpellingOf(line.kind);
  if (line.kind == SegmentLineKind::kBoss) {
    text->append(keyword).append(1, ',').append(line.systemName);
    return;
  }
  const std::string* const fields[] = {
      &line.number, &line.systemName, &line.location, &line.sysopName,
      &line.phone,  &line.speed,      &line.flags};
  size_t size = keyword.size();
  for (const std::string* field : fields) size += 1 + field->size();
  // Sized once and filled in place: every line of every list passes here.
  const size_t start = text->size();
  text->resize(start + size);
  char* out = text->data() + start;
  out = std::copy(keyword.begin(), keyword.end(), out);
  for (const std::string* field : fields) {
    *out++ = ',';
    out = std::copy(field->begin(), field->end(), out);
  }
}

std::string FormatSegmentLine(const SegmentLine& line) {
  std::string text;
  AppendSegmentLine(line, &text);
  return text;
}

}  // namespace tess
