#include "compile/compile_pointlists.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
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
  // One stored segment at a time: a compile reads a thousand of them.
  WholeTextReader segments;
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
    if (!line.empty()) compile.bodies.WriteReadLineToBoth(line);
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
  // No segment accepted yet, or it was removed: the entry is left out.
  const std::string path = compile.storedSegments.Find(source.fileName);
  if (path.empty()) return;
  if (const int error = compile.segments.Read(compile.files, path);
      error != 0) {
    LogReadFailure(compile.context, path, error);
    compile.partMissing = true;
    return;
  }
  const std::vector<std::string_view>& lines = compile.segments.lines();
  CheckStaleness(compile, source, path, lines);
  const bool withComments = compile.settings.withComments;
  WorkFiles& bodies = compile.bodies;
  // Behind a host line whose boss has left (with DROPGONE): everything up
  // to the next host or region line is that boss's and stays out.
  bool leavingOut = false;
  for (const std::string_view line : lines) {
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
        bodies.WriteReadLineToBoth(line);
        break;
      case StoredLineKind::kHost:
        if (withComments) bodies.WriteBoth(kSeparatorLine);
        bodies.list3D.WriteReadLine(line);
        AddHostLine(compile, line);
        break;
      case StoredLineKind::kRegion:
        if (withComments) bodies.list3D.WriteLine(kSeparatorLine);
        bodies.list3D.WriteReadLine(line);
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

// One list form through a compile, from its body to what was published.
struct CompiledForm {
  ListForm form;
  ListBody& body;
  // PDIFF3D or PDIFF4D: "" when no pointdiff of the form is made.
  const std::string& diffName;
  BodyState state = BodyState::kComplete;
  FormLists lists{};
  PreparedPointdiff diff{};
  bool published = false;
  bool diffBuilt = false;
};
using CompiledForms = std::array<CompiledForm, 2>;

// The day the lists are published for, and the lists they follow.
struct Publishing {
  const Context& context;
  const PublicationDay& day;
  // The day of the lists the pointdiffs start from, and the figures
  // compare with; nullopt when there are none.
  std::optional<int> previousDay;
  // -D, with lists to start from.
  bool makeDiffs;
};

void WarnOfLongName(const Context& context, const PublicationDay& day) {
  const Settings& settings = context.settings;
  if (const size_t room =
          HeaderNameRoom(day.Date(), day.dayText, settings.language);
      settings.listName.size() > room) {
    context.LogLine(LogLevel::kWarning,
                    std::string(context.Text(kNameTooLong)) +
                        std::to_string(room) +
                        std::string(context.Text(kNameTooLongEnd)));
  }
}

// Ends the fakenet list's lines and writes them to its file; false when
// the file cannot be written, which is logged.
bool WriteFakenetList(Compile& compile) {
  EndFakenetList(&compile.fakenetLines);
  for (const std::string& line : compile.fakenetLines) {
    compile.fakenetList.WriteLine(line);
  }
  if (compile.fakenetList.ok()) return true;
  LogWriteFailure(compile.context, compile.settings.fakenetListFile,
                  compile.fakenetList.error());
  return false;
}

// Writes both bodies in full, up to their closing line, and the fakenet
// list's file, not yet put in place; true when that file was written.
bool WriteBodies(Compile& compile) {
  const Settings& settings = compile.settings;
  WorkFiles& bodies = compile.bodies;
  OpenWorkFiles(settings, &bodies);
  CopyNonEmptyLines(compile, settings.prologFile);
  if (compile.withFakenetList) {
    // Opened now, so that a place it cannot be written to keeps back the
    // lists that include it.
    compile.fakenetList.Open(settings.fakenetListFile,
                             TextFileWriter::Mode::kReplace);
    StartFakenetList(&compile.fakenetLines, settings.language);
  }
  for (const UpdateSource& source : settings.updateSources) {
    AddEntry(compile, source);
  }
  if (settings.withComments) bodies.WriteBoth(kSeparatorLine);
  const bool fakenetListWritable =
      compile.withFakenetList && WriteFakenetList(compile);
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
  return fakenetListWritable;
}

void CloseBodies(const Compile& compile, CompiledForms& forms) {
  for (CompiledForm& form : forms) {
    form.state = form.body.Close(compile.context);
  }
  if (compile.partMissing) {
    for (CompiledForm& form : forms) form.state = BodyState::kIncomplete;
  }
}

// Publishes the form's list, reads the previous one once for the figures
// and the pointdiff alike, and logs the figures.
void PublishList(const Publishing& publishing, CompiledForm& form) {
  const Context& context = publishing.context;
  const Settings& settings = context.settings;
  FileSystem& files = context.env.files();
  const std::string& base = ListBaseName(settings, form.form);
  FormLists& read = form.lists;
  form.published = FinishList(context, publishing.day, form.form, form.state,
                              form.body, &read.current.lines);
  if (form.published) {
    read.current.path = ListFileName(settings, base, publishing.day.dayText);
  }
  const std::optional<int>& previousDay = publishing.previousDay;
  if (previousDay &&
      (form.published || (publishing.makeDiffs && !form.diffName.empty()))) {
    read.previous = ReadListText(
        files,
        files.ResolveCase(ListFileName(settings, base, DayText(*previousDay))));
  }
  if (form.published) LogFigures(context, form.form, previousDay, read);
}

// The fakenet list is put in place only beside a published list.
void SettleFakenetList(Compile& compile, bool fakenetListWritable,
                       const CompiledForms& forms) {
  if (!compile.withFakenetList) return;
  const bool anyPublished = forms[0].published || forms[1].published;
  if (!fakenetListWritable || !anyPublished) {
    compile.fakenetList.Abandon();
  } else if (!compile.fakenetList.Commit()) {
    LogWriteFailure(compile.context, compile.settings.fakenetListFile,
                    compile.fakenetList.error());
  }
}

// Works out the form's pointdiff when -D asks for it, while its lists are
// at hand, and lets the lists go: the next form's are read into the room
// they leave.
void PrepareDiff(const Publishing& publishing, CompiledForm& form) {
  const Context& context = publishing.context;
  FormLists& read = form.lists;
  if (publishing.makeDiffs && !form.diffName.empty()) {
    // A list that stayed back leaves the day's earlier one, if any, for
    // the pointdiff to lead to.
    if (!form.published && !read.previous.lines.lines.empty()) {
      read.current =
          ReadListText(context.env.files(),
                       ListFileName(context.settings,
                                    ListBaseName(context.settings, form.form),
                                    publishing.day.dayText));
    }
    form.diff = PreparePointdiff(
        form.form == ListForm::k3D ? RefusalRules::k3D : RefusalRules::k4D,
        read.previous, read.current);
  }
  read.previous.lines = TextLines();
  read.current.lines = TextLines();
}

// Writes the pointdiffs -D asks for and removes the day's stale ones of the
// published lists; true when every configured pointdiff was built.
bool MakePointdiffs(const Publishing& publishing, CompiledForms& forms) {
  const Context& context = publishing.context;
  const PublicationDay& day = publishing.day;
  for (CompiledForm& form : forms) {
    if (!publishing.makeDiffs || form.diffName.empty()) continue;
    form.diffBuilt = BuildPointdiff(
        context, form.diffName, day,
        form.form == ListForm::k3D ? RefusalRules::k3D : RefusalRules::k4D,
        form.diff);
    form.diff.lines = {};
  }
  bool everyDiffBuilt = publishing.makeDiffs;
  for (const CompiledForm& form : forms) {
    if (form.diffName.empty() || form.diffBuilt) continue;
    everyDiffBuilt = false;
    if (form.published) RemoveStalePointdiff(context, form.diffName, day);
  }
  return everyDiffBuilt;
}

// The published lists, each with its archive when `packed` holds it.
PublishedLists Outcome(const Publishing& publishing, const CompiledForms& forms,
                       const std::vector<std::string>& packed) {
  const Settings& settings = publishing.context.settings;
  PublishedLists outcome;
  for (const CompiledForm& form : forms) {
    if (!form.published) continue;
    PublishedForm& published = outcome.Of(form.form);
    published.list = form.lists.current.path;
    // An archive of a list that stayed back would hold an earlier list.
    const std::string archive = ArchiveName(
        settings, ListBaseName(settings, form.form), publishing.day.dayText);
    if (std::find(packed.begin(), packed.end(), archive) != packed.end()) {
      published.archive = archive;
    }
  }
  return outcome;
}

}  // namespace

PublishedLists CompilePointlists(const Context& context,
                                 NewestNodelist& nodelist) {
  const Settings& settings = context.settings;
  const PublicationDay day =
      ComputePublicationDay(context.env.Now(), settings.publishDay);
  WarnOfLongName(context, day);
  FileSystem& files = context.env.files();
  WorkFiles bodies(files);
  TextFileWriter fakenetList(files);
  GoneBosses goneBosses(context, nodelist);
  DirectoryListing storedSegments(files, settings.updateDir);
  Compile compile{context,
                  settings,
                  files,
                  bodies,
                  fakenetList,
                  goneBosses,
                  storedSegments,
                  !settings.fakenetListFile.empty(),
                  false,
                  {},
                  {}};
  const bool fakenetListWritable = WriteBodies(compile);
  CompiledForms forms{{{ListForm::k3D, bodies.list3D, settings.diff3DName},
                       {ListForm::k4D, bodies.list4D, settings.diff4DName}}};
  CloseBodies(compile, forms);

  const std::optional<int> previousDay = FindPreviousDay(context, day);
  const Publishing publishing{
      context, day, previousDay,
      settings.options.makeDiffs && previousDay.has_value()};
  for (CompiledForm& form : forms) {
    PublishList(publishing, form);
    PrepareDiff(publishing, form);
  }
  DeleteWorkFiles(context);
  SettleFakenetList(compile, fakenetListWritable, forms);

  const bool everyDiffBuilt = MakePointdiffs(publishing, forms);
  bool archivesWritten = true;
  std::vector<std::string> packed;
  if (settings.options.packLists) {
    archivesWritten =
        PackOutputs(context, day,
                    everyDiffBuilt ? PackDiffs::kYes : PackDiffs::kNo, &packed);
  }
  const PublishedLists outcome = Outcome(publishing, forms, packed);
  // Old files go only when this week's are there in their place.
  if (forms[0].published && forms[1].published) {
    DeleteOldLists(context, day, previousDay,
                   archivesWritten ? OldArchives::kDelete : OldArchives::kKeep,
                   outcome);
  }
  return outcome;
}

}  // namespace tess
