#include "compile/compile_pointlists.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "compile/archiver.h"
#include "compile/fakenet_list.h"
#include "compile/gone_bosses.h"
#include "compile/list_figures.h"
#include "compile/list_writer.h"
#include "compile/old_lists.h"
#include "compile/pointdiff.h"
#include "compile/publication_day.h"
#include "context/log.h"
#include "listfile/day_files.h"
#include "listfile/list_header.h"
#include "platform/directory_listing.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/text_file.h"
#include "segment/segment_line.h"
#include "segment/stored_segment.h"
#include "util/dates.h"
#include "util/text.h"

namespace tess {

namespace {

constexpr Localized kNameTooLong{
    "NAME is too long for the header line, cut to ",
    "NAME ist zu lang fuer die Kopfzeile, gekuerzt auf "};
constexpr Localized kNameTooLongEnd{" characters.", " Zeichen."};
constexpr Localized kStaleLead{"Segment ", "Segment "};
constexpr Localized kStaleOf{" of ", " von "};
constexpr Localized kStaleAge{" not updated for ", " nicht erneuert seit "};
constexpr Localized kStaleDays{" days", " Tagen"};
constexpr Localized kFigures3D{"3D list: ", "3D-Liste: "};
constexpr Localized kFigures4D{"4D list: ", "4D-Liste: "};
constexpr Localized kFiguresBosses{" bosses, ", " Bosse, "};
constexpr Localized kFiguresPoints{" points", " Points"};
constexpr Localized kFiguresAdded{" added, ", " neu, "};
constexpr Localized kFiguresRemoved{" removed, ", " entfernt, "};
constexpr Localized kFiguresChanged{" changed since day ",
                                    " geaendert seit Tag "};
constexpr Localized kStaleDiffRemoved{"Pointdiff ", "Pointdiff "};
constexpr Localized kStaleDiffRemovedEnd{
    " removed: it leads to the list this compile replaced.",
    " entfernt: er fuehrt zur Liste, die dieser Lauf ersetzt hat."};
constexpr Localized kStaleDiffKept{
    "Cannot delete pointdiff of the replaced list ",
    "Fehler beim Loeschen des Pointdiffs der ersetzten Liste "};

// The state of one compile.  Its collaborators are the caller's: the
// bodies, the fakenet list's writer, the bosses' standing in the run's
// nodelist and the stored segments found.
struct Compile {
  const Context& context;
  const Settings& settings;
  FileSystem& files;
  WorkFiles& bodies;
  // Written beside the lists only once one of them is published: a fakenet
  // list of lists that stayed back would describe bosses nobody can see.
  TextFileWriter& fakenetList;
  GoneBosses& goneBosses;
  // The UPDATE directory: the compile takes the stored segment of every
  // source from it, and a directory read per boss without one would cost a
  // listing of all the others.
  DirectoryListing& storedSegments;
  const bool withFakenetList;
  // A part of the lists could not be read: publishing them would leave it
  // out without a word to their readers.
  bool partMissing = false;
  // The fakenet list's lines, for the file and for the lists that include
  // it.
  std::vector<std::string> fakenetLines;
};

// The lines of a file that goes into the lists, `actual` as found (empty
// when there is none).  False when there is no such file, and when it
// cannot be read, which is logged and keeps the lists from being
// published.
bool ReadFoundPart(Compile& compile, const std::string* actual,
                   TextLines* lines) {
  if (actual->empty()) return false;
  const int error = ReadTextLines(compile.files, *actual, lines);
  if (error == 0) return true;
  LogReadFailure(compile.context, *actual, error);
  compile.partMissing = true;
  return false;
}

// The same for a file looked for in any letter case.
bool ReadListPart(Compile& compile, const std::string& path,
                  std::string* actual, TextLines* lines) {
  if (path.empty()) return false;
  *actual = compile.files.ResolveCase(path);
  return ReadFoundPart(compile, actual, lines);
}

void CopyNonEmptyLines(Compile& compile, const std::string& path) {
  std::string actual;
  TextLines lines;
  if (!ReadListPart(compile, path, &actual, &lines)) return;
  for (const std::string_view line : lines.lines) {
    if (!line.empty()) compile.bodies.WriteBoth(line);
  }
}

// A stored segment older than STALEDAYS days is named, with its boss: the
// first host line's net/node, or a REGION source's address.
void CheckStaleness(Compile& compile, const UpdateSource& source,
                    const std::string& path,
                    const std::vector<std::string_view>& lines) {
  const Context& context = compile.context;
  LocalTime modified;
  // Looked at only when STALEDAYS is set: a compile of a thousand
  // segments asks for no dates it does not need.
  if (compile.settings.staleDays <= 0 ||
      !context.env.files().ModifiedTime(path, &modified)) {
    return;
  }
  const int32_t age = DaysBetween(modified, context.env.Now());
  if (!IsStaleSegment(age, compile.settings.staleDays)) return;
  const std::string boss =
      StoredSegmentBoss(source, compile.settings.ownZone, lines);
  std::string text(context.Text(kStaleLead));
  text += source.fileName;
  if (!boss.empty()) {
    text += context.Text(kStaleOf);
    text += boss;
  }
  text += context.Text(kStaleAge);
  text += std::to_string(age);
  text += context.Text(kStaleDays);
  context.LogLine(LogLevel::kWarning, text);
}

// A list of the day and the one of the previous week, each read once:
// the figures and the pointdiff are made from the same.
struct FormLists {
  ListText current;
  ListText previous;
};

// "3D list: 56 bosses, 1234 points; 12 added, 3 removed, 5 changed since
// day 345", the second half only when a previous list was read.
void LogFigures(const Context& context, ListForm form,
                std::optional<int> previousDay, const FormLists& lists) {
  const ListFigures figures = CountList(lists.current.lines.lines);
  std::string text(
      context.Text(form == ListForm::k3D ? kFigures3D : kFigures4D));
  text += std::to_string(figures.bosses);
  text += context.Text(kFiguresBosses);
  text += std::to_string(figures.points);
  text += context.Text(kFiguresPoints);
  const ListText& previous = lists.previous;
  // A previous list that is there but cannot be read is named; without
  // one the line gives this week's figures alone.
  if (previousDay && previous.error != 0) {
    LogReadFailure(context, previous.path, previous.error);
  } else if (previousDay && !previous.path.empty()) {
    const ListChanges changes =
        CompareLists(CountList(previous.lines.lines), figures);
    text += "; " + std::to_string(changes.added);
    text += context.Text(kFiguresAdded);
    text += std::to_string(changes.removed);
    text += context.Text(kFiguresRemoved);
    text += std::to_string(changes.changed);
    text += context.Text(kFiguresChanged);
    text += DayText(*previousDay);
  }
  context.LogLine(LogLevel::kInfo, text);
}

void AddHostLine(Compile& compile, std::string_view line) {
  const Settings& settings = compile.settings;
  const NodelistFields fields = SplitNodelistFields(line);
  compile.bodies.list4D.WriteLine(
      BossLine(settings.ownZone, fields.systemName));
  if (compile.withFakenetList) {
    compile.fakenetLines.push_back(FakenetEntryLine(
        fields.number, settings.ownZone, fields.systemName, fields.sysopName));
  }
}

void AddSegment(Compile& compile, const UpdateSource& source) {
  TextLines lines;
  // No segment accepted yet, or it was removed: the entry is left out.
  const std::string path = compile.storedSegments.Find(source.fileName);
  if (!ReadFoundPart(compile, &path, &lines)) return;
  CheckStaleness(compile, source, path, lines.lines);
  const bool withComments = compile.settings.withComments;
  WorkFiles& bodies = compile.bodies;
  // Behind a host line whose boss has left (with DROPGONE): everything up
  // to the next host or region line is that boss's and stays out.
  bool leavingOut = false;
  for (const std::string_view line : lines.lines) {
    const StoredLineKind kind = ClassifyStoredLine(line);
    if (kind == StoredLineKind::kHost) {
      leavingOut = compile.goneBosses.Check(line, source.fileName) !=
                       BossStanding::kListed &&
                   compile.settings.dropGoneBosses;
    } else if (kind == StoredLineKind::kRegion) {
      leavingOut = false;
    }
    if (leavingOut) continue;
    switch (kind) {
      case StoredLineKind::kDropped:
        break;
      case StoredLineKind::kErrorComment:
      case StoredLineKind::kPoint:
        bodies.WriteBoth(line);
        break;
      case StoredLineKind::kHost:
        if (withComments) bodies.WriteBoth(kSeparatorLine);
        bodies.list3D.WriteLine(line);
        AddHostLine(compile, line);
        break;
      case StoredLineKind::kRegion:
        if (withComments) bodies.list3D.WriteLine(kSeparatorLine);
        bodies.list3D.WriteLine(line);
        break;
    }
  }
}

void AddEntry(Compile& compile, const UpdateSource& source) {
  if (source.kind != SourceKind::kData) {
    AddSegment(compile, source);
    return;
  }
  if (compile.settings.withComments) {
    compile.bodies.list3D.WriteLine(kSeparatorLine);
  }
  compile.bodies.list3D.WriteLine(RemoveBlanks(source.fileName));
}

// A pointdiff of the day left by an earlier compile leads to the list
// that was replaced in this run; published beside the new one it would
// give its receivers a list that is no longer the day's.
void RemoveStalePointdiff(const Context& context, const std::string& diffName,
                          const PublicationDay& day) {
  FileSystem& files = context.env.files();
  const std::string path =
      files.ResolveCase(ListFileName(context.settings, diffName, day.dayText));
  if (path.empty() || files.EntryKindOf(path) != EntryKind::kFile) return;
  if (const int error = DeleteFile(files, path); error != 0) {
    context.LogLine(LogLevel::kWarning,
                    FailureText(context.Text(kStaleDiffKept), path, error));
    return;
  }
  context.LogLine(LogLevel::kWarning,
                  std::string(context.Text(kStaleDiffRemoved)) + path +
                      std::string(context.Text(kStaleDiffRemovedEnd)));
}

// The files of `published` that a SUBMIT line sends on.
std::vector<std::string> FilesToSubmit(const Settings& settings,
                                       const PublishedLists& published) {
  std::vector<std::string> files;
  for (const Submission& submission : settings.submissions) {
    const bool named[2] = {submission.list3D, submission.list4D};
    for (size_t form = 0; form < published.size(); ++form) {
      const std::string& file = published[form].FileToSend();
      if (named[form] && !file.empty()) files.push_back(file);
    }
  }
  return files;
}

}  // namespace

PublishedLists CompilePointlists(const Context& context,
                                 NewestNodelist& nodelist) {
  const Settings& settings = context.settings;
  const PublicationDay day =
      ComputePublicationDay(context.env.Now(), settings.publishDay);

  if (const size_t room =
          HeaderNameRoom(day.Date(), day.dayText, settings.language);
      settings.listName.size() > room) {
    context.LogLine(LogLevel::kWarning,
                    std::string(context.Text(kNameTooLong)) +
                        std::to_string(room) +
                        std::string(context.Text(kNameTooLongEnd)));
  }
  FileSystem& files = context.env.files();
  WorkFiles bodies(files);
  TextFileWriter fakenetList(files);
  GoneBosses goneBosses(context, nodelist);
  DirectoryListing storedSegments(files, settings.updateDir);
  Compile compile{context,        settings,
                  files,          bodies,
                  fakenetList,    goneBosses,
                  storedSegments, !settings.fakenetListFile.empty(),
                  false,          {}};
  OpenWorkFiles(settings, &bodies);
  CopyNonEmptyLines(compile, settings.prologFile);
  if (compile.withFakenetList) {
    // Opened now, so that a place it cannot be written to keeps back the
    // lists that include it.
    fakenetList.Open(settings.fakenetListFile, TextFileWriter::Mode::kReplace);
    StartFakenetList(&compile.fakenetLines, settings.language);
  }

  for (const UpdateSource& source : settings.updateSources) {
    AddEntry(compile, source);
  }
  if (settings.withComments) bodies.WriteBoth(kSeparatorLine);

  bool fakenetListWritable = false;
  if (compile.withFakenetList) {
    EndFakenetList(&compile.fakenetLines);
    for (const std::string& line : compile.fakenetLines) {
      fakenetList.WriteLine(line);
    }
    fakenetListWritable = fakenetList.ok();
    if (!fakenetListWritable) {
      LogWriteFailure(context, settings.fakenetListFile, fakenetList.error());
    }
  }
  CopyNonEmptyLines(compile, settings.epilogFile);
  // The lists must agree with the fakenet list beside them, so they are
  // not published with one that cannot be written.
  if (settings.includeFakenetList && compile.withFakenetList) {
    if (!fakenetListWritable) {
      compile.partMissing = true;
    } else {
      for (const std::string& line : compile.fakenetLines) {
        bodies.WriteBoth(line);
      }
    }
  }
  bodies.WriteBoth(ClosingLine());
  BodyState body3D = bodies.list3D.Close(context);
  BodyState body4D = bodies.list4D.Close(context);
  if (compile.partMissing) body3D = body4D = BodyState::kIncomplete;

  // The list the pointdiffs start from, and the figures compare with.
  const std::optional<int> previousDay = FindPreviousDay(context, day);
  const std::string* diffNames[2] = {&settings.diff3DName,
                                     &settings.diff4DName};
  const bool makeDiffs = settings.options.makeDiffs && previousDay.has_value();
  const std::tuple<ListForm, BodyState, ListBody*> forms[] = {
      {ListForm::k3D, body3D, &bodies.list3D},
      {ListForm::k4D, body4D, &bodies.list4D}};
  FormLists lists[2];
  bool published[2] = {false, false};
  for (size_t i = 0; i < 2; ++i) {
    const auto& [form, state, body] = forms[i];
    const std::string& base = ListBaseName(settings, form);
    FormLists& read = lists[i];
    published[i] =
        FinishList(context, day, form, state, *body, &read.current.lines);
    if (published[i]) {
      read.current.path = ListFileName(settings, base, day.dayText);
    }
    // Read once, for the figures and the pointdiff alike.
    if (previousDay &&
        (published[i] || (makeDiffs && !diffNames[i]->empty()))) {
      read.previous =
          ReadListText(files, files.ResolveCase(ListFileName(
                                  settings, base, DayText(*previousDay))));
    }
    if (published[i]) LogFigures(context, form, previousDay, read);
  }
  DeleteWorkFiles(context);
  if (compile.withFakenetList) {
    if (fakenetListWritable && (published[0] || published[1])) {
      if (!fakenetList.Commit()) {
        LogWriteFailure(context, settings.fakenetListFile, fakenetList.error());
      }
    } else {
      fakenetList.Abandon();
    }
  }

  bool diffBuilt[2] = {false, false};
  if (makeDiffs) {
    for (size_t i = 0; i < 2; ++i) {
      if (diffNames[i]->empty()) continue;
      const ListForm form = std::get<0>(forms[i]);
      FormLists& read = lists[i];
      // A list that stayed back leaves the day's earlier one, if any, for
      // the pointdiff to lead to.
      if (!published[i] && !read.previous.lines.lines.empty()) {
        read.current = ReadListText(
            files,
            ListFileName(settings, ListBaseName(settings, form), day.dayText));
      }
      diffBuilt[i] = BuildPointdiff(
          context, *diffNames[i], day,
          form == ListForm::k3D ? RefusalRules::k3D : RefusalRules::k4D,
          read.previous, read.current);
    }
  }
  bool everyDiffBuilt = makeDiffs;
  for (size_t i = 0; i < 2; ++i) {
    if (diffNames[i]->empty() || diffBuilt[i]) continue;
    everyDiffBuilt = false;
    if (published[i]) RemoveStalePointdiff(context, *diffNames[i], day);
  }
  bool archivesWritten = true;
  std::vector<std::string> packed;
  if (settings.options.packLists) {
    archivesWritten =
        PackOutputs(context, day,
                    everyDiffBuilt ? PackDiffs::kYes : PackDiffs::kNo, &packed);
  }
  PublishedLists outcome;
  for (size_t i = 0; i < 2; ++i) {
    if (!published[i]) continue;
    outcome[i].list = lists[i].current.path;
    // An archive of a list that stayed back would hold an earlier list.
    const std::string archive = ArchiveName(
        settings, ListBaseName(settings, std::get<0>(forms[i])), day.dayText);
    if (std::find(packed.begin(), packed.end(), archive) != packed.end()) {
      outcome[i].archive = archive;
    }
  }
  // Old files go only when this week's are there in their place.
  if (published[0] && published[1]) {
    DeleteOldLists(context, day, previousDay,
                   archivesWritten ? OldArchives::kDelete : OldArchives::kKeep,
                   FilesToSubmit(settings, outcome));
  }
  return outcome;
}

}  // namespace tess
