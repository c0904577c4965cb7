#include "util/text.h"

namespace tess {

namespace {

constexpr char kBlank = ' ';
constexpr char kTab = '\t';
constexpr char kWordMark = ';';
constexpr char kComma = ',';

bool IsWordSeparator(char c) {
  return c == kBlank || c == kTab || c == kWordMark;
}

// The characters of `text` from position `start` (from 1; 0 or less counts
// as 1), `count` of them or fewer when the text ends first.
std::string_view Piece(std::string_view text, int start, int count) {
  if (start < 1) start = 1;
  if (count <= 0 || static_cast<size_t>(start) > text.size()) return {};
  return text.substr(static_cast<size_t>(start) - 1,
                     static_cast<size_t>(count));
}

// Start and length of a word; start is npos when there is no such word.
struct WordSpan {
  size_t start = std::string_view::npos;
  size_t length = 0;
};

WordSpan FindWord(std::string_view text, int n) {
  int seen = 0;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsWordSeparator(text[i])) ++i;
    if (i == text.size()) break;
    const size_t start = i;
    while (i < text.size() && !IsWordSeparator(text[i])) ++i;
    if (++seen == n) return {start, i - start};
  }
  return {};
}

// True when the text is a number by the number rule whose value, as
// written and however many digits it has, lies above `limit`.
bool IsNumberAbove(std::string_view text, uint32_t limit) {
  if (!text.empty() && text.front() == '-') return false;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const DigitRun run = ReadDigits(text, limit);
  return run.length == text.size() && run.aboveLimit;
}

}  // namespace

std::string CutText(std::string_view text) {
  return CutTo(text, kMaxTextLength);
}

std::string CutTo(std::string_view text, size_t width) {
  return std::string(text.substr(0, width));
}

bool ContainsUpperCase(std::string_view text, std::string_view part) {
  // The letters as UpperCase turns them, and no other character.
  const auto upper = [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  };
  if (part.empty()) return true;
  for (size_t at = 0; at + part.size() <= text.size(); ++at) {
    size_t same = 0;
    while (same < part.size() && upper(text[at + same]) == part[same]) ++same;
    if (same == part.size()) return true;
  }
  return false;
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  // Only a..z: national letters of the old code pages must stay as they are.
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string RemoveBlanks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c != kBlank) result.push_back(c);
  }
  return result;
}

std::string TrimLeading(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first));
}

std::string TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlank);
  return std::string(text.substr(first, last - first + 1));
}

std::string TextFromColumns(std::string_view text, int start, int count) {
  return TrimLeading(Piece(text, start, count));
}

std::string RestWithoutBlanks(std::string_view text, int start) {
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > text.size()) return {};
  return RemoveBlanks(text.substr(static_cast<size_t>(start) - 1));
}

std::string RestAfterComma(std::string_view text) {
  const size_t comma = text.find(kComma);
  if (comma == std::string_view::npos) return std::string(text);
  return std::string(text.substr(comma + 1));
}

std::string TextBeforeComma(std::string_view text) {
  const size_t comma = text.find(kComma);
  if (comma == std::string_view::npos) return {};
  return std::string(text.substr(0, comma));
}

std::string AlignLeft(std::string_view text, int width) {
  if (width <= 0) return {};
  std::string result = CutTo(text, static_cast<size_t>(width));
  result.resize(static_cast<size_t>(width), kBlank);
  return CutText(result);
}

std::string AlignRight(std::string_view text, int width) {
  if (width <= 0) return {};
  const size_t w = static_cast<size_t>(width);
  if (text.size() >= w) return CutText(text.substr(text.size() - w));
  std::string result(w - text.size(), kBlank);
  result.append(text);
  return CutText(result);
}

std::string WordOf(std::string_view text, int n) {
  if (n < 1) return {};
  const WordSpan word = FindWord(text, n);
  if (word.start == std::string_view::npos) return {};
  size_t start = word.start;
  size_t length = word.length;
  if (start > 0 && text[start - 1] == kWordMark) {
    --start;
    ++length;
  }
  return std::string(text.substr(start, length));
}

int WordCount(std::string_view text) {
  int count = 0;
  bool inWord = false;
  for (char c : text) {
    if (IsWordSeparator(c)) {
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      ++count;
    }
  }
  return count;
}

std::string ZeroPadded(int32_t value, int width) {
  std::string digits = std::to_string(value);
  if (width > 0 && digits.size() < static_cast<size_t>(width)) {
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  }
  return CutText(digits);
}

DigitRun ReadDigits(std::string_view text, uint64_t limit) {
  DigitRun run;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    ++run.length;
    if (run.aboveLimit) continue;
    const auto digit = static_cast<uint64_t>(c - '0');
    // value * 10 + digit > limit, asked without overflowing.
    if (digit > limit || run.value > (limit - digit) / 10) {
      run.aboveLimit = true;
      run.value = 0;
    } else {
      run.value = run.value * 10 + digit;
    }
  }
  return run;
}

int32_t ParseNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  // Unsigned arithmetic wraps, which keeps the low 32 bits of a value too
  // large for the field without undefined behaviour.
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10u + static_cast<uint32_t>(c - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

int32_t TextToInt32(std::string_view text) {
  return ParseNumber(TrimBlanks(text));
}

int32_t NumberFromColumns(std::string_view text, int start, int count) {
  return ParseNumber(RemoveBlanks(Piece(text, start, count)));
}

uint16_t SmallNumberFromColumns(std::string_view text, int start, int count) {
  constexpr uint32_t kLargestKept = 65536;
  const std::string number = RemoveBlanks(Piece(text, start, count));
  // Judged by the value as written: one beyond 32 bits must not come back
  // small through the low bits the number rule keeps.
  if (IsNumberAbove(number, kLargestKept)) return 0;
  return static_cast<uint16_t>(static_cast<uint32_t>(ParseNumber(number)));
}

}  // namespace tess
