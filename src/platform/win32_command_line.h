// How a Windows program's command line is written so that the C runtime of
// the started program splits it into exactly the arguments given: the one
// rule for the archiver (env_win32.cc) and the tests' children
// (child_process_win32.cc).

#ifndef TESSLINE_PLATFORM_WIN32_COMMAND_LINE_H_
#define TESSLINE_PLATFORM_WIN32_COMMAND_LINE_H_

#include <string>

namespace tess {

// Appends one argument, quoted where it needs it.
inline void AppendQuoted(const std::string& argument, std::string* line) {
  if (!argument.empty() &&
      argument.find_first_of(" \t\n\v\"") == std::string::npos) {
    *line += argument;
    return;
  }
  *line += '"';
  for (size_t i = 0;; ++i) {
    size_t backslashes = 0;
    while (i < argument.size() && argument[i] == '\\') {
      ++backslashes;
      ++i;
    }
    if (i == argument.size()) {
      // Doubled, so that the closing quote stays a quote.
      line->append(backslashes * 2, '\\');
      break;
    }
    line->append(argument[i] == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    *line += argument[i];
  }
  *line += '"';
}

}  // namespace tess

#endif  // TESSLINE_PLATFORM_WIN32_COMMAND_LINE_H_
