// The text of a file whose lines each end in CR LF, as the program writes
// its files and as bosses send their segments.

#ifndef TESSLINE_TESTING_CRLF_TEXT_H_
#define TESSLINE_TESTING_CRLF_TEXT_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

// The lines joined, each ended by CR LF.
template <typename Lines>
std::string CrLfOf(const Lines& lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}
inline std::string CrLf(std::initializer_list<std::string_view> lines) {
  return CrLfOf(lines);
}
inline std::string CrLf(const std::vector<std::string>& lines) {
  return CrLfOf(lines);
}

}  // namespace tess

#endif  // TESSLINE_TESTING_CRLF_TEXT_H_
