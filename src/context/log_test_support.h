// For the tests: a log file read back as its entries, so that a run's log
// can be compared whatever the clock said.

#ifndef TESSLINE_CONTEXT_LOG_TEST_SUPPORT_H_
#define TESSLINE_CONTEXT_LOG_TEST_SUPPORT_H_

#include <string>
#include <vector>

#include "context/log.h"
#include "platform/text_file.h"
#include "testing/test_files.h"

namespace tess {

// The log lines of a log file as marker and text ("* Ready."), without
// date and time, in file order; the header and empty lines are left out.
inline std::vector<std::string> ReadLogEntries(const std::string& path) {
  std::vector<std::string> lines;
  ReadTextLines(path, &lines);
  std::vector<std::string> entries;
  const size_t textStart = kLogTextColumn - 1;
  for (const std::string& line : lines) {
    if (line.size() >= textStart &&
        line.compare(kLogTagOffset, kLogTag.size(), kLogTag) == 0) {
      entries.push_back(line.substr(0, 2) + line.substr(textStart));
    }
  }
  return entries;
}

}  // namespace tess

#endif  // TESSLINE_CONTEXT_LOG_TEST_SUPPORT_H_
