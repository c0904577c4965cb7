/*
 * Turns the arguments into Options and draws the usage screen from a fixed table. Parsing sets the
 * defaults first, then lets the arguments act from left to right, so a later -C or -L replaces an
 * earlier one, while switches can only be turned on. Relative config and log paths are completed
 * after the last argument. A help request ends the parse at once, before that step, so the options
 * are complete only when the result is kRun.
 */
#include "context/command_line.h"

#include <algorithm>
#include <string_view>

#include "context/log.h"
#include "platform/path.h"
#include "util/text.h"

namespace tess {

namespace {

// Arguments past this count have no effect, not even a help request: "?" in eighth place still
// gives kRun.
constexpr size_t kMaxArguments = 7;
constexpr std::string_view kDefaultConfigName = "TESSLIN.CFG";
constexpr std::string_view kDefaultLogName = "TESSLIN.LOG";

// Options are their first two characters; the value follows directly.
constexpr int kOptionLength = 2;
// Columns count from 1, so the value begins right behind the two option characters: "-W45" splits
// into "-W" and "45".
constexpr int kValueColumn = 3;

constexpr std::string_view kHelpOptions[] = {"-?", "/?", "-H", "/H"};

// One piece of text in one colour. Neighbours on a row are placed by hand: "<myconfig.cfg>" starts
// at column 13 and is 14 characters long, so the next piece starts at 27. A longer text means
// moving everything to its right.
struct UsageItem {
  int column;
  int row;
  int colour;
  std::string_view text;
};

// The usage screen, in drawing order.
constexpr UsageItem kUsage[] = {
    {2, 4, kColourWhite, "Usage :"},
    {2, 6, kColourLightGrey, "TESSLIN"},
    {10, 6, kColourLightBlue, "["},
    {11, 6, kColourWhite, "-C"},
    {13, 6, kColourYellow, "<myconfig.cfg>"},
    {27, 6, kColourLightBlue, "] ["},
    {30, 6, kColourWhite, "-L"},
    {32, 6, kColourYellow, "<mylog.log>"},
    {43, 6, kColourLightBlue, "] ["},
    {46, 6, kColourWhite, "-N"},
    {48, 6, kColourLightBlue, "] ["},
    {51, 6, kColourWhite, "-A"},
    {53, 6, kColourLightBlue, "] ["},
    {56, 6, kColourWhite, "-I"},
    {58, 6, kColourLightBlue, "] ["},
    {61, 6, kColourWhite, "-D"},
    {63, 6, kColourLightBlue, "] ["},
    {66, 6, kColourWhite, "-W"},
    {68, 6, kColourYellow, "<sec>"},
    {73, 6, kColourLightBlue, "]"},
    {10, 7, kColourLightBlue, "["},
    {11, 7, kColourWhite, "-S"},
    {13, 7, kColourLightBlue, "] ["},
    {16, 7, kColourWhite, "-T"},
    {18, 7, kColourYellow, "<dir>"},
    {23, 7, kColourLightBlue, "]"},
    {2, 8, kColourLightGrey,
     "Parameters are optional; without any parameter TESSLIN will use"},
    {2, 9, kColourLightGrey,
     "TESSLIN.CFG as cfg- and TESSLIN.LOG as log-file."},
    {2, 11, kColourWhite, "-C"},
    {4, 11, kColourYellow, "d:\\path\\config.cfg"},
    {24, 11, kColourLightGrey, ": alternate config-file to use"},
    {2, 12, kColourWhite, "-L"},
    {4, 12, kColourYellow, "d:\\path\\logfile.log"},
    {24, 12, kColourLightGrey, ": alternate log-file to use"},
    {2, 13, kColourWhite, "-N"},
    {24, 13, kColourLightGrey, ": compile new pointlists"},
    {2, 14, kColourWhite, "-A"},
    {24, 14, kColourLightGrey, ": arc pointlists with defined archiver"},
    {2, 15, kColourWhite, "-I"},
    {24, 15, kColourLightGrey, ": sending TESSLIN.NOT in answer msg"},
    {2, 16, kColourWhite, "-D"},
    {24, 16, kColourLightGrey, ": create 3d- and 4d-pointdiff"},
    {2, 17, kColourWhite, "-W"},
    {4, 17, kColourYellow, "30"},
    {24, 17, kColourLightGrey, ": wait 30 sec if another copy of Tessaline is"},
    {24, 18, kColourLightGrey, "  currently active (30=default"},
    {2, 19, kColourWhite, "-S"},
    {24, 19, kColourLightGrey, ": show the region at a glance, write nothing"},
    {2, 20, kColourWhite, "-T"},
    {4, 20, kColourYellow, "d:\\test"},
    {24, 20, kColourLightGrey, ": test run: show the changes, make none"},
    {1, 21, kColourWhite, "Ready."},
};

// Apart from a leading "?", only the first two characters count, so "-help" is a help request too.
// Both parameters must already be upper-cased, as the table holds capitals only.
bool IsHelpRequest(const std::string& upper, std::string_view option) {
  if (StartsWith(upper, "?")) return true;
  return std::find(std::begin(kHelpOptions), std::end(kHelpOptions), option) !=
         std::end(kHelpOptions);
}

// No separator is put between the two parts, so homeDir must end with one.
std::string CompletedWithHome(const std::string& path,
                              const std::string& homeDir) {
  return IsAbsolutePath(path) ? path : CutText(homeDir + path);
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments,
                                   const std::string& homeDir,
                                   Options* options) {
  *options = Options{};
  // The defaults carry homeDir already and still pass through CompletedWithHome at the end. That
  // leaves them alone only if homeDir is absolute; a relative one would be put in front twice.
  options->configFileName = CutText(homeDir + std::string(kDefaultConfigName));
  options->logFileName = CutText(homeDir + std::string(kDefaultLogName));

  const size_t count = std::min(arguments.size(), kMaxArguments);
  for (size_t i = 0; i < count; ++i) {
    // Letters are compared upper-cased; path values keep the case the user
    // wrote, because the file system tells letter cases apart.
    const std::string raw = CutText(arguments[i]);
    const std::string upper = UpperCase(raw);
    // Whatever follows a switch that takes no value is ignored, so "-NOW" acts as -N.
    const std::string option = TextFromColumns(upper, 1, kOptionLength);
    const std::string value =
        TextFromColumns(raw, kValueColumn, static_cast<int>(kMaxTextLength));

    if (option == "-C") options->configFileName = value;
    if (option == "-L") options->logFileName = value;
    if (option == "-N") options->compileLists = true;
    // Packing needs fresh lists, so -A alone compiles as well.
    if (option == "-A") {
      options->packLists = true;
      options->compileLists = true;
    }
    if (option == "-I") options->sendInfoFile = true;
    if (option == "-D") options->makeDiffs = true;
    if (option == "-S") options->showOverview = true;
    if (option == "-W") {
      options->waitForOtherCopy = true;
      // A plain "-W" turns waiting on and leaves waitSeconds at the default set in Options.
      if (upper.size() > static_cast<size_t>(kOptionLength)) {
        options->waitSeconds = SmallNumberFromColumns(
            upper, kValueColumn, static_cast<int>(kMaxTextLength));
      }
    }
    // An empty value is kept as it is, and the directory is not completed with homeDir below,
    // unlike the config and log paths.
    if (option == "-T") {
      options->testRun = true;
      options->testRunDirectory = value;
    }
    // Arguments to the left of the help request have already changed *options, so the caller must
    // look at the result first.
    if (IsHelpRequest(upper, option)) return CommandLineResult::kShowUsage;
  }

  options->logFileName = CompletedWithHome(options->logFileName, homeDir);
  options->configFileName = CompletedWithHome(options->configFileName, homeDir);
  return CommandLineResult::kRun;
}

void ShowUsage(Console& console) {
  // The screen is not cleared here; each item overwrites just its own cells.
  for (const UsageItem& item : kUsage) {
    console.WriteAt(item.column, item.row, item.colour, item.text);
  }
}

}  // namespace tess
