// The configuration file: keyword lines, read once per run.  Unknown
// keywords and malformed values are passed over without a word; a number
// beyond 32 bits (an address field beyond 16) is passed over with a "! "
// line naming the keyword, the setting keeping its earlier value (a HOST
// or REGION line is left out); so is a SUBMIT line whose address or a word
// of which is not understood.  The only fatal failure is a file that
// cannot be opened.

#ifndef TESSLINE_CONTEXT_CONFIGURATION_H_
#define TESSLINE_CONTEXT_CONFIGURATION_H_

#include <string>
#include <vector>

#include "context/log.h"
#include "context/settings.h"
#include "platform/file_system.h"
#include "util/language.h"

namespace tess {

enum class ConfigurationResult { kRead, kNotFound };

// Reads settings->options.configFileName into *settings (settings->flavour
// and settings->homeDir must be set), creates the missing working
// directories (logging each) and fills in the defaults.  A WASTE directory
// that is the UPDATE directory (through a link too) is passed over with a
// "! " line, and so is an INBOUND directory that is either.  kNotFound when the
// file cannot be opened; the caller logs and ends the run.
ConfigurationResult ReadConfiguration(FileSystem& files, Settings* settings,
                                      Log& log);

// Parses configuration lines held in memory; ReadConfiguration's work
// without the file and without creating directories.
void ApplyConfigurationLines(const std::vector<std::string>& lines,
                             Settings* settings, Log& log);

// Creates every missing level of a directory path, logging one "!" line
// per level created, each naming the whole path, in `language`.  An empty
// path creates nothing; a level that cannot be made is passed over.
void EnsureDirectory(FileSystem& files, const std::string& path, Log& log,
                     Language language = Language::kEnglish);

}  // namespace tess

#endif  // TESSLINE_CONTEXT_CONFIGURATION_H_
