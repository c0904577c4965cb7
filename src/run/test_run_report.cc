/*
 * Turns the changes recorded by a test run's overlay into a console listing and, when asked, into
 * real files below an export directory. PrepareExportDirectory comes before the run and refuses a
 * directory that is in use; ShowTestRunSummary and ExportTestRun come after it and both read
 * env.overlay().Changes(). Paths are shown relative to the current directory where possible, and
 * the export builds its targets from the same short form. Contents are read through the overlay
 * and written to the real file system beneath it.
 */
#include "run/test_run_report.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "context/log.h"
#include "platform/files.h"
#include "platform/name_match.h"
#include "platform/path.h"
#include "platform/text_file.h"

namespace tess {

namespace {

// These are pieces of lines, English first, with their blanks and brackets included. Joined they
// give, for example, "would write A.PNT (120 bytes, replacing 100)".
constexpr Localized kWouldWrite{"would write ", "wuerde schreiben: "};
constexpr Localized kBytes{" bytes", " Bytes"};
constexpr Localized kReplacing{", replacing ", ", statt "};
constexpr Localized kWouldDelete{"would delete ", "wuerde loeschen: "};
constexpr Localized kWouldMakeDirectory{"would make directory ",
                                        "wuerde Verzeichnis anlegen: "};
constexpr Localized kWouldRun{"would run ", "wuerde starten: "};
constexpr Localized kIn{" (in ", " (in "};
constexpr Localized kNotFound{" - not found (rc=127)",
                              " - nicht gefunden (rc=127)"};
constexpr Localized kTotalWrite{"would write ", "wuerde schreiben: "};
constexpr Localized kTotalFiles{" files (", " Dateien ("};
constexpr Localized kTotalDelete{"), delete ", "), loeschen: "};
constexpr Localized kTotalDirectories{", make directories: ",
                                      ", Verzeichnisse anlegen: "};
constexpr Localized kExportFailed{"Test run file not written: ",
                                  "Datei des Testlaufs nicht geschrieben: "};
// English alone, since PrepareExportDirectory is given no language: RunProgram calls it before the
// configuration is read.
constexpr std::string_view kNotEmpty = "Test run directory is not empty: ";
constexpr std::string_view kNotDirectory =
    "Test run directory is not a directory: ";
constexpr std::string_view kNotMade = "Test run directory cannot be made: ";

// "_" is only a placeholder: made absolute and cut off again, it leaves the current directory.
std::string CurrentDirectory() { return DirectoryPart(AbsolutePath("_")); }

// The path must be longer than `start`, so a directory does not lie below itself. `start` has to
// end in a separator, or /home/a would also match /home/abc.
bool StartsWithName(const std::string& path, const std::string& start) {
  if (path.size() <= start.size()) return false;
  const std::string_view head(path.data(), start.size());
  return NamesIgnoreCase() ? EqualIgnoringCase(head, start) : head == start;
}

bool IsDotComponent(std::string_view name) {
  return name == "." || name == "..";
}

// `path` (absolute) as the system reads it, links aside: each "."
// component dropped, each ".." taking the one before it with it (none
// above the root).  A path without such components stays as it is.
std::string WithoutDotComponents(const std::string& path) {
  // The root, such as "/" or "C:\", is skipped here and copied back unchanged below, so no ".."
  // can remove it.
  size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  while (start < path.size() && IsDirectorySeparator(path[start])) ++start;
  // Views into `path`, which outlives them. For /a/b/../c the list grows to a, b, loses b at the
  // "..", and ends as a, c, giving /a/c.
  std::vector<std::string_view> components;
  bool dotted = false;
  for (size_t begin = start; begin < path.size();) {
    size_t end = begin;
    while (end < path.size() && !IsDirectorySeparator(path[end])) ++end;
    const std::string_view name(path.data() + begin, end - begin);
    if (name == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!name.empty() && name != ".") {
      components.emplace_back(name);
    }
    dotted = dotted || IsDotComponent(name);
    begin = end + 1;
  }
  // Without dots even doubled separators stay as they are; only a rebuilt path loses them, and a
  // trailing one too.
  if (!dotted) return path;
  std::string result = path.substr(0, start);
  for (size_t i = 0; i < components.size(); ++i) {
    if (i > 0) result += DirectorySeparator();
    result += components[i];
  }
  return result;
}

// Where `path` goes below the export directory: never above it, since
// "." and ".." are read away first.
std::string ExportedPath(const std::string& path) {
  // The dots must go first. With /home/k/ as current directory, /home/k/../x/f would otherwise be
  // shortened to ../x/f and leave the export directory.
  std::string relative = PathForKeeper(WithoutDotComponents(path));
  if (!IsAbsolutePath(relative)) return relative;
  // A path outside the current directory keeps its whole route as a relative one: /var/tmp/f
  // becomes var/tmp/f, and D:\out\f becomes D\out\f.
  std::string whole;
  for (char c : relative) {
    if (c == ':') continue;
    if (IsDirectorySeparator(c) &&
        (whole.empty() || IsDirectorySeparator(whole.back()))) {
      continue;
    }
    whole += c;
  }
  return whole;
}

// Returns 0 or the first error. The source is read completely before anything is made on the
// target side, so a failed read leaves that side untouched.
int CopyOut(FileSystem& from, const std::string& path, FileSystem& to,
            const std::string& target) {
  std::string bytes;
  if (const int error = ReadWholeFile(from, path, &bytes); error != 0) {
    return error;
  }
  // The parent may exist on the real disk and so have no recorded change of its own; below the
  // export directory it still has to be made.
  if (const int error = MakeDirectories(to, DirectoryPart(target));
      error != 0) {
    return error;
  }
  TextFileWriter writer(to);
  // A failed Open is not reported here; Commit() and error() below are relied on for that.
  if (writer.Open(target, TextFileWriter::Mode::kReplace)) {
    writer.WriteRaw(bytes);
  }
  if (!writer.Commit()) return writer.error();
  return 0;
}

}  // namespace

// Gives nullopt when the directory can be used, otherwise the message for the console. A missing
// directory is made at once, so one that cannot be made stops the run before it starts.
std::optional<std::string> PrepareExportDirectory(
    FileSystem& files, const std::string& directory) {
  switch (files.EntryKindOf(directory)) {
    case EntryKind::kMissing:
      if (const int error =
              MakeDirectories(files, WithTrailingSeparator(directory));
          error != 0) {
        return FailureText(kNotMade, directory, error);
      }
      return std::nullopt;
    case EntryKind::kDirectory:
      if (files.FindMatching(WithTrailingSeparator(directory) + "*").empty()) {
        return std::nullopt;
      }
      return std::string(kNotEmpty) + directory;
    default:
      return std::string(kNotDirectory) + directory;
  }
}

// With /home/k/ as current directory, /home/k/out/A.PNT becomes out/A.PNT; a path elsewhere is
// returned whole.
std::string PathForKeeper(const std::string& path) {
  const std::string current = CurrentDirectory();
  if (!current.empty() && StartsWithName(path, current)) {
    return path.substr(current.size());
  }
  return path;
}

void ShowTestRunSummary(OverlayEnv& env, Language language) {
  Console& console = env.console();
  const auto line = [&console](const std::string& text) {
    console.Write(text);
    console.NewLine();
  };
  std::vector<OverlayChange> changes = env.overlay().Changes();
  // By directory, then by name: a heading's worth of lines stay together.
  std::stable_sort(
      changes.begin(), changes.end(),
      [](const OverlayChange& a, const OverlayChange& b) {
        // Comparing whole paths would put a/b/x before a/c; by directory first, the files directly
        // in a/ come before those in a/b/.
        return std::make_pair(DirectoryPart(a.path), BaseName(a.path)) <
               std::make_pair(DirectoryPart(b.path), BaseName(b.path));
      });
  int written = 0;
  int deleted = 0;
  int directories = 0;
  int64_t bytes = 0;
  for (const OverlayChange& change : changes) {
    const std::string path = PathForKeeper(change.path);
    switch (change.kind) {
      case OverlayChange::Kind::kWrite: {
        ++written;
        // A negative size adds nothing to the total.
        bytes += std::max<int64_t>(change.size, 0);
        std::string text = std::string(kWouldWrite.Pick(language)) + path +
                           " (" + std::to_string(change.size) +
                           std::string(kBytes.Pick(language));
        // A negative value means nothing was replaced; 0 is an empty file that was, and is shown.
        if (change.replacedSize >= 0) {
          text += std::string(kReplacing.Pick(language)) +
                  std::to_string(change.replacedSize);
        }
        line(text + ")");
        break;
      }
      case OverlayChange::Kind::kDelete:
        ++deleted;
        line(std::string(kWouldDelete.Pick(language)) + path);
        break;
      case OverlayChange::Kind::kMakeDirectory:
        ++directories;
        line(std::string(kWouldMakeDirectory.Pick(language)) + path);
        break;
    }
  }
  for (const OverlayEnv::ProgramCall& call : env.programCalls()) {
    std::string text = std::string(kWouldRun.Pick(language)) + call.program;
    for (const std::string& argument : call.arguments) text += " " + argument;
    if (!call.workingDirectory.empty()) {
      // Made absolute first, because PathForKeeper compares with the absolute current directory.
      text += std::string(kIn.Pick(language)) +
              PathForKeeper(AbsolutePath(call.workingDirectory)) + ")";
    }
    if (!call.found) text += kNotFound.Pick(language);
    line(text);
  }
  // Printed even when nothing changed, for example "would write 2 files (300 bytes), delete 1,
  // make directories: 0". Program calls are not counted.
  line(std::string(kTotalWrite.Pick(language)) + std::to_string(written) +
       std::string(kTotalFiles.Pick(language)) + std::to_string(bytes) +
       std::string(kBytes.Pick(language)) +
       std::string(kTotalDelete.Pick(language)) + std::to_string(deleted) +
       std::string(kTotalDirectories.Pick(language)) +
       std::to_string(directories));
}

// Returns 0 or the first error, which is also shown on the console. Files written before the error
// stay.
int ExportTestRun(OverlayEnv& env, const std::string& directory,
                  Language language) {
  FileSystem& disk = env.real().files();
  const std::string root = WithTrailingSeparator(directory);
  // Made even when there are no changes to export.
  int firstError = MakeDirectories(disk, root);
  if (firstError != 0) {
    env.console().Write(
        "! " + FailureText(kExportFailed.Pick(language), root, firstError));
    env.console().NewLine();
  }
  for (const OverlayChange& change : env.overlay().Changes()) {
    if (firstError != 0) break;
    const std::string target = root + ExportedPath(change.path);
    int error = 0;
    // A deletion matches neither branch and leaves no trace in the export.
    if (change.kind == OverlayChange::Kind::kWrite) {
      error = CopyOut(env.overlay(), change.path, disk, target);
    } else if (change.kind == OverlayChange::Kind::kMakeDirectory) {
      error = MakeDirectories(disk, WithTrailingSeparator(target));
    }
    if (error != 0) {
      env.console().Write(
          "! " + FailureText(kExportFailed.Pick(language), target, error));
      env.console().NewLine();
      firstError = error;
    }
  }
  return firstError;
}

}  // namespace tess
