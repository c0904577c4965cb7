#include "compile/compile_pointlists.h"

#include <string>
#include <string_view>
#include <vector>

#include "compile/archiver.h"
#include "compile/fakenet_list.h"
#include "compile/list_writer.h"
#include "compile/pointdiff.h"
#include "compile/publication_day.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "segment/segment_line.h"
#include "segment/stored_segment.h"

namespace tess {

namespace {

constexpr int32_t kDataEntryFakenet = -1;

// The lines of an existing file, found in any letter case; false when
// there is no such file or it cannot be read.
bool ReadExistingFile(const std::string& path,
                      std::vector<std::string>* lines) {
  if (path.empty()) return false;
  const std::string actual = ResolveCase(path);
  return !actual.empty() && ReadTextLines(actual, lines);
}

void CopyNonEmptyLines(const std::string& path, WorkFiles& bodies) {
  std::vector<std::string> lines;
  if (!ReadExistingFile(path, &lines)) return;
  for (const std::string& line : lines) {
    if (!line.empty()) bodies.WriteBoth(line);
  }
}

struct Compile {
  const Context& context;
  const Settings& settings;
  WorkFiles bodies;
  bool withFakenetList = false;
  TextFileWriter fakenetList;
};

void AddHostLine(Compile& compile, const std::string& line) {
  const Settings& settings = compile.settings;
  const NodelistFields fields = SplitNodelistFields(line);
  compile.bodies.list4D.WriteLine(
      BossLine(settings.ownZone, fields.systemName));
  if (compile.withFakenetList) {
    compile.fakenetList.WriteLine(FakenetEntryLine(
        fields.number, settings.ownZone, fields.systemName, fields.sysopName));
  }
}

void AddSegment(Compile& compile, const UpdateSource& source) {
  std::vector<std::string> lines;
  // No segment accepted yet, or it was removed: the entry is left out.
  if (!ReadExistingFile(compile.settings.updateDir + source.fileName, &lines)) {
    return;
  }
  const bool withComments = compile.settings.withComments;
  WorkFiles& bodies = compile.bodies;
  for (const std::string& line : lines) {
    switch (ClassifyStoredLine(line)) {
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
  if (source.fakenet != kDataEntryFakenet) {
    AddSegment(compile, source);
    return;
  }
  if (compile.settings.withComments) {
    compile.bodies.list3D.WriteLine(kSeparatorLine);
  }
  compile.bodies.list3D.WriteLine(RemoveBlanks(source.fileName));
}

}  // namespace

void CompilePointlists(const Context& context) {
  const Settings& settings = context.settings;
  const PublicationDay day =
      ComputePublicationDay(context.env.Now(), settings.publishDay);

  Compile compile{context, settings, {}, !settings.fakenetListFile.empty(), {}};
  WorkFiles& bodies = compile.bodies;
  OpenWorkFiles(settings, &bodies);
  CopyNonEmptyLines(settings.prologFile, bodies);
  if (compile.withFakenetList) {
    compile.fakenetList.Open(settings.fakenetListFile,
                             TextFileWriter::Mode::kReplace);
    StartFakenetList(compile.fakenetList, settings.language);
  }

  for (const UpdateSource& source : settings.updateSources) {
    AddEntry(compile, source);
  }
  if (settings.withComments) bodies.WriteBoth(kSeparatorLine);

  bool fakenetListWritten = false;
  if (compile.withFakenetList) {
    EndFakenetList(compile.fakenetList);
    fakenetListWritten = compile.fakenetList.Commit();
    if (!fakenetListWritten) {
      LogWriteFailure(context, settings.fakenetListFile,
                      compile.fakenetList.error());
    }
  }
  CopyNonEmptyLines(settings.epilogFile, bodies);
  // An older fakenet list left in place by a failed write would not match
  // this week's lists, so only a list written now is included.
  if (settings.includeFakenetList && fakenetListWritten) {
    std::vector<std::string> lines;
    if (ReadTextLines(settings.fakenetListFile, &lines)) {
      for (const std::string& line : lines) bodies.WriteBoth(line);
    }
  }
  bodies.WriteBoth(ClosingLine());
  const BodyState body3D = CloseWorkFile(context, bodies.list3D);
  const BodyState body4D = CloseWorkFile(context, bodies.list4D);

  FinishList(context, day, ListForm::k3D, body3D);
  FinishList(context, day, ListForm::k4D, body4D);
  DeleteWorkFiles(settings);

  bool diffsBuilt = false;
  if (settings.options.makeDiffs) diffsBuilt = BuildPointdiffs(context, day);
  if (settings.options.packLists) {
    PackOutputs(context, day, diffsBuilt ? PackDiffs::kYes : PackDiffs::kNo);
  }
}

}  // namespace tess
