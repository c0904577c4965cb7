#include "run/run_program.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compile/boss_reminders.h"
#include "compile/compile_pointlists.h"
#include "compile/list_announcement.h"
#include "compile/list_submission.h"
#include "compile/list_writer.h"
#include "context/command_line.h"
#include "context/configuration.h"
#include "context/context.h"
#include "context/log.h"
#include "context/settings.h"
#include "msgarea/message_serial.h"
#include "msgarea/netmail_writer.h"
#include "msgarea/stored_message.h"
#include "nodelist/newest_nodelist.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/locked_file.h"
#include "platform/path.h"
#include "run/busy_file.h"
#include "run/leftovers.h"
#include "run/region_overview.h"
#include "run/test_run_report.h"
#include "update/notification.h"
#include "update/process_updates.h"
#include "util/language.h"
#include "util/text.h"

namespace tess {

namespace {

constexpr std::string_view kHomeVariable = "TESSLIN";
constexpr std::string_view kBusyFileName = "TESSLIN.BSY";
constexpr std::string_view kRightsNotice =
    "(C) The Tessaline authors - free software";

// Start screen: name and kind on row 1, the notice on row 2; the echo of
// the log begins on row 4, and from row 6 once the configuration is read.
constexpr int kKindColumn = 49;
constexpr int kNoticeRow = 2;
constexpr int kFirstEchoRow = 4;
constexpr int kWorkEchoRow = 6;
// The wait display: "Waiting" and the seconds left behind it.
constexpr int kWaitRow = 10;
constexpr int kWaitCountColumn = 9;
constexpr int kWaitPauseMilliseconds = 1000;

constexpr std::string_view kStartText = "Start, ";
constexpr std::string_view kWaitingText = "Waiting";
constexpr Localized kReady{"Ready.", "Fertig."};
constexpr Localized kBusyFileKept{"Busy file not removed: ",
                                  "Belegt-Datei nicht entfernt: "};
constexpr Localized kOtherCopyActive{
    "Another copy of Tessaline is currently active !",
    "Eine Kopie von Tessaline ist bereits aktiv !"};
constexpr Localized kUpdatesNotRun{": not set, updates are not processed.",
                                   ": nicht gesetzt, Updates werden nicht "
                                   "bearbeitet."};
constexpr Localized kCompileNotRun{": not set, the lists are not compiled.",
                                   ": nicht gesetzt, die Listen werden nicht "
                                   "erstellt."};
constexpr Localized kBusyFilePresent{
    "Test run: another run's busy file is present, what is read may be "
    "mid-way through that run: ",
    "Testlauf: Belegt-Datei eines anderen Laufs vorhanden, Gelesenes kann "
    "mitten aus diesem Lauf stammen: "};
constexpr std::string_view kConfigNotFoundHead = "Error : config file ";
constexpr std::string_view kConfigNotFoundTail = " not found ...";

std::string ProgramTitle(Flavour flavour) {
  return std::string(kProgramName) + " " + std::string(VersionTag(flavour));
}

void DrawStartScreen(Console& console, Flavour flavour) {
  console.Clear();
  console.WriteAt(1, 1, kColourWhite, ProgramTitle(flavour));
  console.WriteAt(kKindColumn, 1, kColourLightCyan, kProgramKind);
  console.WriteAt(1, kNoticeRow, kColourYellow, kRightsNotice);
  console.WriteAt(1, kFirstEchoRow, kColourLightGrey, "");
}

// TESSLIN when set and not empty, else the program's own directory.
std::string HomeDirectory(Env& env) {
  std::optional<std::string> home = env.GetVariable(std::string(kHomeVariable));
  if (!home.has_value() || home->empty()) home = env.ExecutableDirectory();
  return CutText(WithTrailingSeparator(*home));
}

// Every directory where runs build files under temporary names (the
// netmail directory holds the serial store's), and the work files of a
// compile.
struct WorkPlaces {
  std::vector<std::string> directories;
  std::vector<std::string> workFiles;
};

WorkPlaces WorkPlacesOf(const Settings& settings) {
  WorkPlaces places;
  // Directories that are not set hold nothing of ours.
  for (const std::string* directory :
       {&settings.updateDir, &settings.wasteDir, &settings.netmailDir,
        &settings.listDir}) {
    if (!directory->empty()) places.directories.push_back(*directory);
  }
  if (!settings.fakenetListFile.empty()) {
    places.directories.push_back(DirectoryPart(settings.fakenetListFile));
  }
  if (!settings.listDir.empty()) {
    places.workFiles = {WorkFileName(settings, settings.list3DName),
                        WorkFileName(settings, settings.list4DName)};
    // A list name may carry a directory of its own; the work files are
    // built there.
    for (const std::string& workFile : places.workFiles) {
      places.directories.push_back(DirectoryPart(workFile));
    }
  }
  // The home directory always: serial files of earlier versions were built
  // there, and a keeper may point any of the directories above at it.
  places.directories.push_back(settings.homeDir);
  return places;
}

// The settings a phase cannot do without that are not set, by keyword.
std::vector<std::string_view> UnsetForUpdates(const Settings& settings) {
  std::vector<std::string_view> unset;
  const bool anySource =
      std::any_of(settings.updateSources.begin(), settings.updateSources.end(),
                  [](const UpdateSource& source) {
                    return source.kind != SourceKind::kData;
                  });
  // Without sources or inbound directories there is nothing to process.
  if (!anySource || settings.inboundDirs.empty()) return unset;
  if (settings.updateDir.empty()) unset.push_back("UPDATE");
  if (settings.wasteDir.empty()) unset.push_back("WASTE");
  if (settings.netmailDir.empty()) unset.push_back("NETMAIL");
  return unset;
}

std::vector<std::string_view> UnsetForCompile(const Settings& settings) {
  std::vector<std::string_view> unset;
  if (!settings.options.compileLists) return unset;
  if (settings.listDir.empty()) unset.push_back("PNTLIST");
  // Two unnamed lists would be one file.
  if (settings.list3DName.empty()) unset.push_back("PLIST3D");
  if (settings.list4DName.empty()) unset.push_back("PLIST4D");
  const bool anySegment =
      std::any_of(settings.updateSources.begin(), settings.updateSources.end(),
                  [](const UpdateSource& source) {
                    return source.kind != SourceKind::kData;
                  });
  if (anySegment && settings.updateDir.empty()) unset.push_back("UPDATE");
  return unset;
}

// True when every setting the phase needs is set; otherwise names each
// missing one in a "! " line.
bool PhaseCanRun(const Context& context,
                 const std::vector<std::string_view>& unset,
                 const Localized& consequence) {
  for (std::string_view keyword : unset) {
    context.LogLine(
        LogLevel::kWarning,
        std::string(keyword) + std::string(context.Text(consequence)));
  }
  return unset.empty();
}

void LogEndLines(const Context& context) {
  context.LogLine(LogLevel::kRun, context.Text(kReady));
  context.LogLine(LogLevel::kEmpty, "");
}

// Takes the single-instance lock, waiting for another copy when -W asks
// for it.  nullopt when the run is to end with exit code 9; otherwise
// whether this run owns the busy file, whose lock *held then keeps.
std::optional<BusyFileLock> AcquireLock(const Context& context,
                                        const std::string& busyFile,
                                        LockedFile* held) {
  BusyFileLock lock = TakeBusyFile(context, busyFile, held);
  // Waiting would not help: the file's "! " line says why.
  if (lock == BusyFileLock::kStuck) {
    LogEndLines(context);
    return std::nullopt;
  }
  if (lock != BusyFileLock::kHeld) return lock;

  Console& console = context.env.console();
  context.LogLine(LogLevel::kWarning, context.Text(kOtherCopyActive));
  console.NewLine();
  const Options& options = context.settings.options;
  if (!options.waitForOtherCopy) {
    LogEndLines(context);
    return std::nullopt;
  }

  // A full-width counter: -W accepts up to 65535 seconds.
  const int waitSeconds = options.waitSeconds;
  int waited = 0;
  console.WriteAt(1, kWaitRow, kColourLightCyan, kWaitingText);
  for (;;) {
    // Looked at anew before every pause, the first one included: a copy
    // that ended while the warning was written costs no second, and one
    // killed while this run waits leaves a stale file that is taken over.
    if (JudgeBusyFile(context.env.files(), busyFile) == BusyFileState::kHeld &&
        waited < waitSeconds) {
      console.WriteAt(kWaitCountColumn, kWaitRow, kColourLightRed,
                      std::to_string(waitSeconds - waited));
      context.env.SleepMilliseconds(kWaitPauseMilliseconds);
      ++waited;
      continue;
    }
    console.WriteAt(kWaitCountColumn, kWaitRow, kColourLightRed,
                    std::to_string(waitSeconds - waited));
    console.SetColour(kColourLightGrey);
    console.NewLine();
    console.NewLine();
    if (waited >= waitSeconds) {
      LogEndLines(context);
      return std::nullopt;
    }
    lock = TakeBusyFile(context, busyFile, held);
    if (lock == BusyFileLock::kStuck) {
      LogEndLines(context);
      return std::nullopt;
    }
    if (lock != BusyFileLock::kHeld) return lock;
    // Someone else was quicker; wait on with the time that is left.
  }
}

// A run that changes nothing on disk (-T) takes no busy file and waits for
// no other copy; it tells of a busy file that is there, and removes
// leftovers (in its overlay) only where a normal run would hold the busy
// file, so that it shows what that run would do.  True when leftovers are
// to be removed.
bool JudgeBusyFileForTestRun(const Context& context,
                             const std::string& busyFile, FileSystem& disk) {
  const BusyFileState state = JudgeBusyFile(disk, busyFile);
  if (state == BusyFileState::kAbsent) return true;
  context.LogLine(LogLevel::kWarning,
                  std::string(context.Text(kBusyFilePresent)) + busyFile);
  if (state != BusyFileState::kStale) return false;
  // A normal run takes a stale busy file over and deletes it at its end.
  static_cast<void>(DeleteFile(context.env.files(), busyFile));
  return true;
}

// Both ends of a test run: what it would have done, and its files.
void FinishTestRun(const Settings& settings, OverlayEnv* testRun) {
  if (testRun == nullptr) return;
  ShowTestRunSummary(*testRun, settings.language);
  if (!settings.options.testRunDirectory.empty()) {
    // Its "! " line names the file; the exit code stays the run's.
    static_cast<void>(ExportTestRun(*testRun, settings.options.testRunDirectory,
                                    settings.language));
  }
}

// False when there is no configuration file, which is logged.
bool ReadConfigurationFile(Env& env, Settings* settings, Log& log) {
  if (ReadConfiguration(env.files(), settings, log) !=
      ConfigurationResult::kNotFound) {
    return true;
  }
  // The language is not known yet: these lines are always English.
  log.LogLine(LogLevel::kWarning, std::string(kConfigNotFoundHead) +
                                      settings->options.configFileName +
                                      std::string(kConfigNotFoundTail));
  env.console().NewLine();
  log.LogLine(LogLevel::kRun, kReady.english);
  return false;
}

// Where a run that goes on stands with the busy file.
struct BusyFileStanding {
  // This run made the busy file and deletes it at its end.
  bool owned = false;
  bool removeLeftovers = false;
};

// Takes the busy file, or for a test run only looks at it.  nullopt when
// the run is to end with exit code 9.
std::optional<BusyFileStanding> EnterBusyFile(const Context& context,
                                              const std::string& busyFile,
                                              OverlayEnv* testRun,
                                              LockedFile* held) {
  if (testRun != nullptr) {
    return BusyFileStanding{
        false,
        JudgeBusyFileForTestRun(context, busyFile, testRun->real().files())};
  }
  const std::optional<BusyFileLock> lock = AcquireLock(context, busyFile, held);
  if (!lock.has_value()) return std::nullopt;
  // Only a run that holds the busy file may take the work files of a
  // compile for leftovers; without it another copy may be compiling.
  const bool owned = *lock == BusyFileLock::kTaken;
  return BusyFileStanding{owned, owned};
}

// Only our own busy file goes: one we could not make may by now be
// another copy's.
void LeaveBusyFile(const Context& context, const std::string& busyFile,
                   const BusyFileStanding& standing) {
  if (!standing.owned) return;
  // Left behind, it is judged stale and taken over by the next run.
  if (const int error = DeleteFile(context.env.files(), busyFile); error != 0) {
    context.LogLine(LogLevel::kWarning,
                    FailureText(context.Text(kBusyFileKept), busyFile, error));
  }
}

// The update phase; false when a setting it needs is not set.  `listings`
// are the directories read for leftovers.
bool RunUpdatePhase(const Context& context, DirectoryListings listings,
                    NewestNodelist& nodelist, MessageSerials& serials) {
  if (!PhaseCanRun(context, UnsetForUpdates(context.settings),
                   kUpdatesNotRun)) {
    return false;
  }
  // The netmail directory was just read for leftovers: its numbers are
  // taken from that listing rather than from a second reading, and the
  // listing goes before the nodelist is read.
  std::optional<MessageNumberSet> netmailNumbers;
  if (auto found = listings.find(context.settings.netmailDir);
      found != listings.end()) {
    netmailNumbers = MessageNumbersOfNames(found->second);
  }
  listings.clear();
  NotificationReply reply(context, std::move(netmailNumbers), &serials);
  ProcessUpdates(context, reply, nodelist);
  return true;
}

// The compile phase, with the submission of what it published; false when
// a setting it needs is not set.
bool RunCompilePhase(const Context& context, NewestNodelist& nodelist,
                     MessageSerials& serials) {
  if (!PhaseCanRun(context, UnsetForCompile(context.settings),
                   kCompileNotRun)) {
    return false;
  }
  if (context.settings.options.compileLists) {
    const PublishedLists published = CompilePointlists(context, nodelist);
    SubmitLists(context, published, &serials);
    RemindStaleBosses(context, nodelist, &serials);
    AnnounceLists(context, published, nodelist, &serials);
  }
  return true;
}

// The phases of a run that works, between its start line and its end.
int RunPhases(const Context& context, OverlayEnv* testRun) {
  const Settings& settings = context.settings;
  const std::string busyFile = settings.homeDir + std::string(kBusyFileName);
  // Held from here until the busy file is deleted: while it is, every other
  // copy finds this run alive.
  LockedFile busyLock;
  const std::optional<BusyFileStanding> standing =
      EnterBusyFile(context, busyFile, testRun, &busyLock);
  if (!standing.has_value()) return kExitOtherCopyActive;
  // Read at most once, by whichever phase wants it first.
  NewestNodelist nodelist(context);
  DirectoryListings listings;
  if (standing->removeLeftovers) {
    const WorkPlaces places = WorkPlacesOf(settings);
    listings = RemoveLeftovers(context, places.directories, places.workFiles);
  }
  // A phase that misses a setting leaves everything as it is, and the run
  // ends with the configuration's exit code.
  int exitCode = kExitOk;
  // One set for both phases: the submission goes on in a block of serials
  // the replies claimed.
  MessageSerials serials = RunSerials(context);
  if (!RunUpdatePhase(context, std::move(listings), nodelist, serials)) {
    exitCode = kExitNoConfiguration;
  }
  // The update phase is the last to look at the nodelist's lines; the
  // compile and what follows it ask only whether bosses are listed, and
  // its lists take the room.
  nodelist.KeepStandingsOnly();
  if (!RunCompilePhase(context, nodelist, serials)) {
    exitCode = kExitNoConfiguration;
  }

  LogEndLines(context);
  LeaveBusyFile(context, busyFile, *standing);
  // Only now: until its file is gone, the lock tells that this run works.
  busyLock.Close();
  FinishTestRun(settings, testRun);
  context.env.console().NewLine();
  return exitCode;
}

// The run once the command line is read, on `env`: the machine itself, or
// for -T the test run's machine `testRun`, with the real one below it.
int RunOn(Settings settings, Env& env, OverlayEnv* testRun) {
  Console& console = env.console();
  const Flavour flavour = settings.flavour;
  // -S leaves every file as it is: what its run reports is shown on the
  // console alone.
  const bool overview = settings.options.showOverview;
  Log log(env, overview ? std::string() : settings.options.logFileName,
          VersionTag(flavour));
  if (!ReadConfigurationFile(env, &settings, log)) {
    FinishTestRun(settings, testRun);
    return kExitNoConfiguration;
  }

  const Context context{settings, env, log};
  console.WriteAt(1, kWorkEchoRow, kColourLightGrey, "");
  console.SetColour(kColourLightGrey);
  // Reading only, so no busy file: it may run beside a copy that works.
  if (overview) {
    NewestNodelist nodelist(context);
    ShowRegionOverview(context, nodelist);
    return kExitOk;
  }
  context.LogLine(LogLevel::kRun,
                  std::string(kStartText) + ProgramTitle(flavour));
  console.NewLine();
  return RunPhases(context, testRun);
}

}  // namespace

int RunProgram(Flavour flavour, const std::vector<std::string>& arguments,
               Env& env) {
  Console& console = env.console();
  DrawStartScreen(console, flavour);

  Settings settings;
  settings.flavour = flavour;
  settings.homeDir = HomeDirectory(env);
  if (ParseCommandLine(arguments, settings.homeDir, &settings.options) ==
      CommandLineResult::kShowUsage) {
    ShowUsage(console);
    return kExitOk;
  }
  // -S only reads, but reading the configuration makes the directories it
  // names: on an overlay they are made in memory alone.
  if (settings.options.showOverview) {
    OverlayEnv readOnly(env);
    return RunOn(std::move(settings), readOnly, nullptr);
  }
  if (!settings.options.testRun) {
    return RunOn(std::move(settings), env, nullptr);
  }

  // Refused before anything is read: its files would mix with others.
  if (const std::string& directory = settings.options.testRunDirectory;
      !directory.empty()) {
    if (const std::optional<std::string> problem =
            PrepareExportDirectory(env.files(), directory)) {
      console.WriteAt(1, kFirstEchoRow, kColourLightGrey, "! " + *problem);
      console.NewLine();
      return kExitNoConfiguration;
    }
  }
  OverlayEnv testRun(env);
  return RunOn(std::move(settings), testRun, &testRun);
}

}  // namespace tess
