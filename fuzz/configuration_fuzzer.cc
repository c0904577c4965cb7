// The configuration reader: any text read as a configuration file gives
// settings within their limits (three inbound directories, 1000 sources,
// 20 speeds, passwords of 8 characters, directories ending in "/"), and the
// file's lines read from disk are the lines the same text splits into.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "context/configuration.h"
#include "context/log.h"
#include "context/settings.h"
#include "fuzz/fuzz_support.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

// The test for an empty path must come first, as back() on an empty string is undefined.
bool EndsInSlash(const std::string& path) {
  return !path.empty() && path.back() == '/';
}

// Checks the settings after the whole text has been applied; the first limit broken ends the
// process through Require.
void CheckLimits(const Settings& settings) {
  Require(settings.inboundDirs.size() <= kMaxInboundDirs,
          "at most three inbound directories");
  for (const std::string& dir : settings.inboundDirs) {
    Require(EndsInSlash(dir), "an inbound directory ends in /");
  }
  Require(settings.updateSources.size() <= kMaxUpdateSources,
          "at most 1000 sources");
  for (const UpdateSource& source : settings.updateSources) {
    // Works as a range check only while kRegion has the highest value of the source kinds.
    Require(source.kind <= SourceKind::kRegion, "a source kind is known");
    Require(source.password.size() <= kMaxPasswordLength,
            "a password has at most 8 characters");
  }
  // The list may not be empty, whatever the text says, unlike the inbound directories and sources,
  // which have only an upper limit.
  Require(
      !settings.speedList.empty() && settings.speedList.size() <= kMaxSpeeds,
      "one to 20 speeds");
  for (const std::string& speed : settings.speedList) {
    Require(speed.size() <= kMaxSpeedLength,
            "a speed has at most 6 characters");
  }
  Require(settings.ownZone.size() <= 5, "a zone has at most 5 characters");
  // kNoPublishDay is the upper end of the range, so "none" passes as well.
  Require(settings.publishDay >= 0 && settings.publishDay <= kNoPublishDay,
          "the publication day is a weekday or none");
  Require(settings.staleDays >= 0, "the stale age is not negative");
  Require(settings.keepDays >= 0, "the keeping age is not negative");
  for (const std::string* dir :
       {&settings.updateDir, &settings.wasteDir, &settings.netmailDir,
        &settings.listDir, &settings.archiveDir}) {
    // Empty is allowed here and means not set, whereas an empty inbound directory fails above.
    Require(dir->empty() || EndsInSlash(*dir),
            "a directory is not set, or ends in /");
  }
  Require(settings.arcExtension.size() <= 1,
          "an archive extension is one character");
}

}  // namespace
}  // namespace tess

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tess;
  // Static, so one directory and one environment serve all inputs of the process; files left in it
  // would be seen by the next input.
  static ScopedTempDir temp;
  static SilentEnv env;
  const std::string configPath = temp.Path("TESSLIN.CFG");
  const std::string logPath = temp.Path("TESSLIN.LOG");

  temp.WriteFile("TESSLIN.CFG", InputText(data, size));
  std::vector<std::string> lines;
  Require(ReadTextLines(configPath, &lines), "the file can be read");
  // Compares the reading from disk with the splitting in memory, so both must agree on every line
  // end and odd byte.
  Require(lines == InputLines(data, size),
          "the file gives the lines its text splits into");

  // Each flavour starts from fresh settings, so nothing set in the first pass can hide a broken
  // limit in the second.
  for (Flavour flavour : {Flavour::kDos, Flavour::kOs2}) {
    Settings settings;
    settings.flavour = flavour;
    settings.homeDir = "/home/keeper/";
    settings.options.configFileName = configPath;
    Log log(env, logPath, settings.versionTag());
    ApplyConfigurationLines(lines, &settings, log);
    CheckLimits(settings);
  }
  // The directory outlives this input, so the log is removed to keep it from carrying over.
  RemoveFile(logPath);
  return 0;
}
