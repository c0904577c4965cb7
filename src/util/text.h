// Text and number helpers shared by every subsystem.  Texts are byte
// strings of single-byte characters; the helpers that make a field of a
// given width (AlignLeft, AlignRight, ZeroPadded) give at most 255 of them.
// Positions count from 1.
// Blank means the space character alone; the word helpers also separate at
// tab and ";".  Reading a number follows one rule everywhere: after the
// helper's own removal of blanks the text must be a decimal whole number
// with an optional leading "+" or "-" and nothing else, else it reads as 0.

#ifndef TESSLINE_UTIL_TEXT_H_
#define TESSLINE_UTIL_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tess {

inline constexpr size_t kMaxTextLength = 255;

// The first 255 characters of the text.
std::string CutText(std::string_view text);
// The first `width` characters of the text (a record field of that width).
std::string CutTo(std::string_view text, size_t width);

// a..z become A..Z; every other byte is kept.
std::string UpperCase(std::string_view text);
// Every blank removed.
std::string RemoveBlanks(std::string_view text);
// Leading blanks removed.
std::string TrimLeading(std::string_view text);
// Leading and trailing blanks removed.
std::string TrimBlanks(std::string_view text);
// `count` characters from `start` (fewer at the end; empty when start lies
// behind the end or count <= 0), then TrimLeading.
std::string TextFromColumns(std::string_view text, int start, int count);
// The characters from `start` to the end, blanks removed.
std::string RestWithoutBlanks(std::string_view text, int start);
// The characters behind the first comma; the whole text when it holds none.
std::string RestAfterComma(std::string_view text);
// The text up to its first comma; empty when it holds none.
std::string TextBeforeComma(std::string_view text);
// First `width` characters, padded with blanks on the right to `width`.
std::string AlignLeft(std::string_view text, int width);
// Padded with blanks on the left to `width`; a longer text keeps its last
// `width` characters.
std::string AlignRight(std::string_view text, int width);
// The n-th word (from 1); words are maximal runs of bytes other than blank,
// tab and ";".  A word right behind a ";" comes back with the ";" in front.
// Empty when there are fewer than n words.
std::string WordOf(std::string_view text, int n);
int WordCount(std::string_view text);

// The decimal text of value, with "0"s put in front up to `width`; a
// longer number is not cut to `width`.  For a negative value the zeros
// stand in front of the minus sign.
std::string ZeroPadded(int32_t value, int width);
// The number rule applied to the text as it stands (no blank removal); 0
// when it is not a number.  Values beyond 32 bits keep their low 32 bits.
int32_t ParseNumber(std::string_view text);
// TrimBlanks, then the number rule.
int32_t TextToInt32(std::string_view text);
// `count` characters from `start`, RemoveBlanks, then the number rule.
int32_t NumberFromColumns(std::string_view text, int start, int count);
// As NumberFromColumns; a value up to 65536 gives its low 16 bits (65536
// gives 0, -1 gives 65535), a value above 65536 gives 0.
uint16_t SmallNumberFromColumns(std::string_view text, int start, int count);

// A run of decimal digits read from the front of a text.
struct DigitRun {
  // The digits taken: the whole run, also when its value passes the limit.
  size_t length = 0;
  // Its value; 0 when aboveLimit.
  uint64_t value = 0;
  // The value as written, however many digits, lies above the limit.
  bool aboveLimit = false;
};
// Reads the digits '0'..'9' at the front of `text` (none: length 0) with
// `limit` as the largest value wanted; never overflows, also for runs
// longer than 64 bits hold.
DigitRun ReadDigits(std::string_view text, uint64_t limit);

// True when `text` contains `part`, plain substring search: an empty part
// is contained in every text.
inline bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}
// Contains(UpperCase(text), part) for a part written in upper case, without
// the copy.
bool ContainsUpperCase(std::string_view text, std::string_view part);
inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace tess

#endif  // TESSLINE_UTIL_TEXT_H_
