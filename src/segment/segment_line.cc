#include "segment/segment_line.h"

#include "core/text.h"

namespace tess {

namespace {

// The table's spelling of a host, region or Boss line.
std::string_view SpellingOf(SegmentLineKind kind) {
  for (const SegmentKeyword& entry : kSegmentKeywords) {
    if (entry.kind == kind) return entry.spelling;
  }
  return {};
}

// The text up to the next comma, and `rest` moved behind that comma; the
// whole of `rest` when no comma follows.
std::string_view NextField(std::string_view* rest) {
  const size_t comma = rest->find(',');
  const std::string_view field = rest->substr(0, comma);
  rest->remove_prefix(comma == std::string_view::npos ? rest->size()
                                                      : comma + 1);
  return field;
}

}  // namespace

const SegmentKeyword* FindSegmentKeyword(std::string_view keyword,
                                         KeywordCase match) {
  const auto same = [&](std::string_view spelling) {
    if (spelling.size() != keyword.size()) return false;
    if (match == KeywordCase::kExact) return spelling == keyword;
    return UpperCase(spelling) == UpperCase(keyword);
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
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = '?';
  }
}

SegmentLine MakeSegmentLine(std::string_view text,
                            const SegmentKeyword& keyword) {
  const NodelistFields fields = SplitNodelistFields(text);
  SegmentLine line;
  line.kind = keyword.kind;
  if (keyword.kind == SegmentLineKind::kPoint) line.keyword = keyword.spelling;
  line.number = CutTo(fields.number, kNumberWidth);
  line.systemName = CutTo(fields.systemName, kSystemNameWidth);
  line.location = CutTo(fields.location, kLocationWidth);
  line.sysopName = CutTo(fields.sysopName, kSysopNameWidth);
  line.phone = CutTo(fields.phone, kPhoneWidth);
  line.speed = CutTo(fields.speed, kSpeedWidth);
  line.flags = CutTo(fields.flags, kFlagsWidth);
  if (keyword.kind == SegmentLineKind::kBoss) {
    // "Boss,2:240/100": the address is the only field.
    line.systemName = CutTo(fields.number, kSystemNameWidth);
    line.number.clear();
  }
  return line;
}

std::string FormatSegmentLine(const SegmentLine& line) {
  std::string text(line.kind == SegmentLineKind::kPoint
                       ? std::string_view(line.keyword)
                       : SpellingOf(line.kind));
  if (line.kind == SegmentLineKind::kBoss) {
    text += ',';
    text += line.systemName;
    return text;
  }
  for (const std::string* field :
       {&line.number, &line.systemName, &line.location, &line.sysopName,
        &line.phone, &line.speed}) {
    text += ',';
    text += *field;
  }
  text += ',';
  text += line.flags;
  return text;
}

}  // namespace tess
