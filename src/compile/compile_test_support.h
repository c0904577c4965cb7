// For the compile's tests: a scratch home with a list directory, the fake
// machine, the settings that name the lists and their pointdiffs, a log
// and the run's context around them, and the views of what a compile
// wrote to its log and console.

#ifndef TESSLINE_COMPILE_COMPILE_TEST_SUPPORT_H_
#define TESSLINE_COMPILE_COMPILE_TEST_SUPPORT_H_

#include <string>
#include <string_view>
#include <vector>

#include "context/context.h"
#include "context/log.h"
#include "context/log_test_support.h"
#include "context/settings.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {

class CompileFixture {
 public:
  // The lists PNTLST3D and PNTLST4D in `listDir` below the scratch home,
  // which is made; no pointdiff is named.
  explicit CompileFixture(std::string_view listDir = "list/")
      : log(env, dir.Path("tesslin.log"), "V1.27 DOS"),
        context{settings, env, log} {
    settings.listDir = dir.Path(std::string(listDir));
    settings.list3DName = "PNTLST3D";
    settings.list4DName = "PNTLST4D";
    static_cast<void>(MakeDirectory(settings.listDir));
  }

  std::string LogPath() const { return dir.Path("tesslin.log"); }
  // Marker and text of every log line, e.g. "# Creating 3D-pointdiff.".
  std::vector<std::string> LogEntries() const {
    return ReadLogEntries(LogPath());
  }
  // The texts of the log lines of the given marker.
  std::vector<std::string> LogTexts(std::string_view marker) const {
    std::vector<std::string> texts;
    for (const std::string& entry : LogEntries()) {
      if (entry.starts_with(marker)) {
        texts.push_back(entry.substr(marker.size()));
      }
    }
    return texts;
  }
  std::string Console() { return env.recording_console().text(); }

  ScopedTempDir dir;
  FakeEnv env;
  Settings settings;
  Log log;
  Context context;
};

}  // namespace tess

#endif  // TESSLINE_COMPILE_COMPILE_TEST_SUPPORT_H_
