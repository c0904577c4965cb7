#include "platform/left_behind_file.h"

#include <optional>
#include <string_view>

#include "platform/path.h"
#include "platform/process.h"
#include "platform/temporary_name.h"

namespace tess {

bool IsLeftByEndedProcess(FileSystem& files, const std::string& path,
                          size_t nameStart) {
  const std::string name = BaseName(path);
  if (nameStart >= name.size()) return false;
  const std::optional<TemporaryNameOwner> owner =
      OwnerOfTemporaryName(std::string_view(name).substr(nameStart));
  if (!owner.has_value()) return false;
  // The host name does not change while the program runs; a directory of
  // many leftovers is not worth a system call each.
  static const std::string hostTag = HostTag(HostName());
  return owner->hostTag == hostTag &&
         StateOfProcess(owner->processId, owner->startMark) ==
             ProcessState::kGone &&
         files.EntryKindOf(path) == EntryKind::kFile;
}

}  // namespace tess
