/*
 * Turns the configured command and the day into one program run for each item to pack. PackOutputs
 * splits the command into words and collects the base names with their log texts, then goes
 * through that list and for each entry builds the archive and file names, logs, runs the archiver
 * and shows the exit code. No run uses the result of an earlier one, so a failure alters the
 * answer but not the runs after it.
 */
#include "compile/archiver.h"

#include <string_view>

#include "compile/list_writer.h"
#include "platform/path.h"
#include "util/language.h"

namespace tess {

namespace {

constexpr Localized kPackingList{"Packing pointlist ", "Packe Pointliste "};
constexpr Localized kPackingDiff{"Packing pointdiff ", "Packe Pointdiff "};
constexpr Localized kWithArchiver{" with defined archiver.",
                                  " mit eingestelltem Packer."};

constexpr char kBlank = ' ';
constexpr size_t kDayDigitsInArchiveName = 2;

// Only the blank character separates words: a tab or a quotation mark stays part of its word, so a
// parameter cannot hold a blank. "zip  -q " gives "zip" and "-q"; at the trailing blank
// find_first_not_of finds nothing and the loop ends.
std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  size_t position = 0;
  while (position < text.size()) {
    const size_t start = text.find_first_not_of(kBlank, position);
    if (start == std::string_view::npos) break;
    size_t end = text.find(kBlank, start);
    if (end == std::string_view::npos) end = text.size();
    words.emplace_back(text.substr(start, end - start));
    position = end;
  }
  return words;
}

// Borrows both pointers: base points into the settings and text at a constant, so the settings
// must outlive the list of items.
struct PackItem {
  const std::string* base;
  const Localized* text;
};

}  // namespace

ArchiverCommand SplitArchiverCommand(const std::string& command) {
  ArchiverCommand result;
  std::vector<std::string> words = SplitAtBlanks(command);
  // words.front() below needs at least one word. The empty program returned here is what
  // PackOutputs takes as nothing to pack.
  if (words.empty()) return result;
  result.program = std::move(words.front());
  result.parameters.assign(std::make_move_iterator(words.begin() + 1),
                           std::make_move_iterator(words.end()));
  return result;
}

std::string ArchiveName(const Settings& settings, const std::string& base,
                        const std::string& dayText) {
  // A short text such as "5" is used whole: 1 - 2 in size_t would wrap to a huge start and substr
  // would throw.
  const std::string lastDigits =
      dayText.size() > kDayDigitsInArchiveName
          ? dayText.substr(dayText.size() - kDayDigitsInArchiveName)
          : dayText;
  return settings.archiveDir + base + "." + settings.arcExtension.substr(0, 1) +
         lastDigits;
}

bool PackOutputs(const Context& context, const PublicationDay& day,
                 PackDiffs packDiffs, std::vector<std::string>* packed) {
  const Settings& settings = context.settings;
  const ArchiverCommand archiver = SplitArchiverCommand(settings.arcCommand);
  if (archiver.program.empty() || settings.arcExtension.empty()) return true;

  std::vector<PackItem> items = {{&settings.list3DName, &kPackingList},
                                 {&settings.list4DName, &kPackingList}};
  if (packDiffs == PackDiffs::kYes) {
    if (!settings.diff3DName.empty()) {
      items.push_back({&settings.diff3DName, &kPackingDiff});
    }
    if (!settings.diff4DName.empty()) {
      items.push_back({&settings.diff4DName, &kPackingDiff});
    }
  }

  Console& console = context.env.console();
  bool allPacked = true;
  for (const PackItem& item : items) {
    const std::string archive = ArchiveName(settings, *item.base, day.dayText);
    const std::string file = ListFileName(settings, *item.base, day.dayText);
    context.LogLine(LogLevel::kInfo,
                    std::string(context.Text(*item.text)) + archive +
                        std::string(context.Text(kWithArchiver)));
    // In the list directory, with the bare file name, every archiver
    // stores the name alone, whether or not it keeps paths.
    std::vector<std::string> arguments = archiver.parameters;
    arguments.push_back(AbsolutePath(archive));
    arguments.push_back(BaseName(file));
    const int exitCode =
        context.env.RunAndWait(archiver.program, arguments, settings.listDir);
    console.Write("(rc=" + std::to_string(exitCode) + ")");
    console.NewLine();
    if (exitCode != 0) {
      allPacked = false;
    } else if (packed != nullptr) {
      // Added behind whatever the caller's vector already holds, in packing order.
      packed->push_back(archive);
    }
  }
  console.NewLine();
  return allPacked;
}

}  // namespace tess
