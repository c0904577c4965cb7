// What every phase of a run is given: the settings (read-only), the
// machine, and the log.

#ifndef TESSLINE_CONTEXT_CONTEXT_H_
#define TESSLINE_CONTEXT_CONTEXT_H_

#include <string_view>

#include "context/log.h"
#include "context/settings.h"
#include "platform/env.h"
#include "util/language.h"

namespace tess {

struct Context {
  const Settings& settings;
  Env& env;
  Log& log;

  // The text of the language in force.
  std::string_view Text(const Localized& text) const {
    return text.Pick(settings.language);
  }
  void LogLine(LogLevel level, std::string_view text) const {
    log.LogLine(level, text);
  }
};

}  // namespace tess

#endif  // TESSLINE_CONTEXT_CONTEXT_H_
