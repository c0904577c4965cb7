// Reading a log file back in tests: every log line without its date and
// time, so that runs can be compared whatever the clock said.

#ifndef TESSLINE_TESTS_LOG_ENTRIES_H_
#define TESSLINE_TESTS_LOG_ENTRIES_H_

#include <string>
#include <vector>

namespace tess::e2e {

// The lines of a log text (ended by CR LF), a log line given as its marker
// and text ("* Ready."), every other line (the header, empty lines) as it
// stands.  A last line without CR LF comes back with "<no line end>"
// behind it.
inline std::vector<std::string> LogEntries(const std::string& text) {
  constexpr size_t kTagColumn = 17;  // " TSLIN " stands here, from 0
  constexpr size_t kTextColumn = 24;
  std::vector<std::string> entries;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    std::string line = text.substr(start, end - start);
    if (line.size() >= kTextColumn &&
        line.compare(kTagColumn, 7, " TSLIN ") == 0) {
      line = line.substr(0, 2) + line.substr(kTextColumn);
    }
    if (end == std::string::npos) {
      entries.push_back(line + "<no line end>");
      break;
    }
    entries.push_back(line);
    start = end + 2;
  }
  return entries;
}

}  // namespace tess::e2e

#endif  // TESSLINE_TESTS_LOG_ENTRIES_H_
