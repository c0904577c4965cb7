// The command line: -C<config> -L<log> -N -A -I -D -W[<sec>] -S
// -T[<dir>] and the help triggers ?, -?, /?, -H, /H.  A -T directory is taken
// as written, relative to the current directory.  Only the first 7 arguments
// are looked at; letters may be of any case; unknown arguments are ignored.

#ifndef TESSLINE_CONTEXT_COMMAND_LINE_H_
#define TESSLINE_CONTEXT_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "context/settings.h"
#include "platform/env.h"

namespace tess {

enum class CommandLineResult { kRun, kShowUsage };

// Fills *options from the arguments (argv[1..]).  Paths keep the letter
// case the user wrote; a relative -C or -L path is put behind homeDir.
CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments,
                                   const std::string& homeDir,
                                   Options* options);

// Draws the usage screen (rows 4 to 21) on the console.
void ShowUsage(Console& console);

}  // namespace tess

#endif  // TESSLINE_CONTEXT_COMMAND_LINE_H_
