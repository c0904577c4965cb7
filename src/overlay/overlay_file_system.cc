/*
 * Answers file operations from a table of entries held in memory and falls back to the base file
 * system for a name that has no entry. A look goes through Find, which turns a path into a
 * directory key and a name key; a change goes through Put, which makes or resets the entry, or
 * through RemoveFile, which may leave a deletion mark. An entry refers to its bytes below until
 * Materialize loads them into a Content, which the entry shares with the OverlayFile objects open
 * on it. Changes finally compares the entries with the base.
 */
#include "overlay/overlay_file_system.h"

#include <errno.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/name_match.h"
#include "platform/path.h"
#include "platform/temporary_name.h"

namespace tess {

namespace {

constexpr size_t kReadChunk = 64 * 1024;

// The bytes of a file the overlay holds, shared by its entry and the files
// open on it (a file keeps its bytes when its name is deleted, as on disk).
struct Content {
  std::string bytes;
  // The modification date: taken from below when the bytes come from there, then moved to the
  // clock's time by each write.
  LocalTime time;
  bool written = false;  // changed since it was read from below
  // A file below that is only appended to is not read: its first headSize
  // bytes are those of headPath below until something else opens it.
  std::string headPath;
  int64_t headSize = 0;

  // Counts the unread head too: 30 bytes appended to a log of 1000 give 1030, though only 30 are
  // held here.
  int64_t Size() const { return headSize + static_cast<int64_t>(bytes.size()); }
};

// Up to `limit` bytes of the file `path` of `files` (all with -1).
int ReadBelow(FileSystem& files, const std::string& path, int64_t limit,
              std::string* bytes) {
  std::unique_ptr<File> file;
  if (const int error = files.Open(path, FileOpen::kReadOnly, &file);
      error != 0) {
    return error;
  }
  // The caller passes an empty string, since its size counts against the limit. With a limit of
  // 100000 the requests are 65536, then 34464, then 0, which ends the loop; with -1 only the end
  // of the file or an error does.
  for (;;) {
    size_t want = kReadChunk;
    if (limit >= 0) {
      want = std::min(want, static_cast<size_t>(limit) - bytes->size());
    }
    if (want == 0) break;
    const size_t had = bytes->size();
    bytes->resize(had + want);
    size_t done = 0;
    const int error = file->Read(bytes->data() + had, want, &done);
    // A read may deliver less than was asked for, so the unused tail is cut off before the next
    // round measures the size.
    bytes->resize(had + done);
    if (error != 0) return error;
    if (done == 0) break;
  }
  return file->Close();
}

// Only the letters A to Z are folded; other bytes stay as they are. The result serves as a key or
// for comparing, while the entry keeps the name as it was given.
std::string Folded(std::string text) {
  if (!NamesIgnoreCase()) return text;
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A path split as the overlay files it: the directory with "/" between
// its components, "." and empty components gone, and the last component.
struct SplitPath {
  std::string directory;
  std::string name;
};

// "/a//./b.txt" becomes directory "/a" and name "b.txt". A trailing separator adds only an empty
// component, so "/a/" and "/a" give the same result. A ".." is kept as an ordinary component.
SplitPath Split(const std::string& absolute) {
  // One pass and one string: every look of the run comes through here.
  std::string joined;
  joined.reserve(absolute.size());
  const bool rooted =
      !absolute.empty() && IsDirectorySeparator(absolute.front());
  const size_t size = absolute.size();
  for (size_t start = 0; start <= size;) {
    size_t end = start;
    while (end < size && !IsDirectorySeparator(absolute[end])) ++end;
    const std::string_view part(absolute.data() + start, end - start);
    if (!part.empty() && part != ".") {
      if (!joined.empty() || rooted) joined += '/';
      joined.append(part);
    }
    start = end + 1;
  }
  SplitPath split;
  const size_t last = joined.rfind('/');
  if (last == std::string::npos) {
    split.name = std::move(joined);
    return split;
  }
  split.name = joined.substr(last + 1);
  // For "/b.txt" the last separator is at 0, and the directory must stay "/" instead of becoming
  // empty.
  joined.resize(last == 0 ? 1 : last);
  split.directory = std::move(joined);
  return split;
}

// An open file on shared Content. Holding the shared pointer keeps the bytes alive after the entry
// is deleted, replaced or erased, and lets several files open on one Content see each other's
// writes. Positions count from the start of the held bytes, so a file that is not append-only may
// be made only once Materialize has brought in the head.
class OverlayFile final : public File {
 public:
  OverlayFile(std::shared_ptr<Content> content, bool writable, bool append,
              std::function<LocalTime()> clock)
      : content_(std::move(content)),
        writable_(writable),
        append_(append),
        clock_(std::move(clock)) {}

  int Seek(int64_t offset) override {
    if (closed_) return EBADF;
    if (offset < 0) return EINVAL;
    offset_ = static_cast<size_t>(offset);
    return 0;
  }
  int Read(void* destination, size_t count, size_t* done) override {
    *done = 0;
    // In append mode the held bytes may lack the head that is still below, so a position in them
    // would not be a position in the file.
    if (closed_ || append_) return EBADF;
    const std::string& bytes = content_->bytes;
    // At or past the end the read succeeds with *done at 0, which is how the end of the file is
    // told.
    if (offset_ >= bytes.size()) return 0;
    *done = std::min(count, bytes.size() - offset_);
    std::memcpy(destination, bytes.data() + offset_, *done);
    offset_ += *done;
    return 0;
  }
  int Write(const void* source, size_t count) override {
    if (closed_ || !writable_) return EBADF;
    std::string& bytes = content_->bytes;
    // The end is looked up at each write, so appends stay at the end even after another file has
    // grown the bytes or Materialize has put the head before them.
    if (append_) offset_ = bytes.size();
    // A write past the end fills the gap with zero bytes: with 3 bytes held, writing 2 at offset 5
    // makes 7, and bytes 3 and 4 are zero.
    if (bytes.size() < offset_ + count) bytes.resize(offset_ + count);
    if (count > 0) std::memcpy(bytes.data() + offset_, source, count);
    offset_ += count;
    content_->written = true;
    content_->time = clock_();
    return 0;
  }
  int64_t Size() override { return closed_ ? -1 : content_->Size(); }
  int Close() override {
    closed_ = true;
    return 0;
  }

 private:
  std::shared_ptr<Content> content_;
  bool writable_;
  bool append_;
  std::function<LocalTime()> clock_;
  size_t offset_ = 0;
  bool closed_ = false;
};

}  // namespace

// What the overlay knows about one name. An entry hides whatever the base has there, so kDeleted
// is a mark that must be kept as long as a file below would otherwise show through again.
struct OverlayFileSystem::Entry {
  enum class State { kFile, kDeleted, kDirectory };
  State state = State::kFile;
  std::string path;  // absolute, as the run first named it
  std::string name;  // the last component, as named
  // The bytes; null while they are those of `basePath` below.
  std::shared_ptr<Content> content;
  // Stays set after the bytes are loaded, because Changes compares it with `path` to recognise a
  // renamed file.
  std::string basePath;
  LocalTime made;  // when a directory was made
};

namespace {

// The keys of the entry that `path` names: directory and name, letter case
// folded where the machine ignores it.
struct Keys {
  std::string directory;
  std::string name;

  bool operator==(const Keys& other) const {
    return directory == other.directory && name == other.name;
  }
};

// Relative paths are joined to `cwd` as plain text, so `cwd` must end with a separator.
SplitPath SplitOf(const std::string& cwd, const std::string& path) {
  return Split(IsAbsolutePath(path) ? path : cwd + path);
}

Keys KeysOf(const std::string& cwd, const std::string& path) {
  SplitPath split = SplitOf(cwd, path);
  return Keys{Folded(std::move(split.directory)),
              Folded(std::move(split.name))};
}

// The absolute path as the run named it, with the machine's separator.
std::string AbsoluteName(const std::string& cwd, const std::string& path) {
  const SplitPath split = SplitOf(cwd, path);
  std::string name = split.directory;
  if (!name.empty() && name != "/") name += '/';
  name += split.name;
  for (char& c : name) {
    if (c == '/') c = DirectorySeparator();
  }
  return name;
}

}  // namespace

// The "_" is only a placeholder name: its absolute path, cut after the last separator, leaves the
// current directory in the form SplitOf needs.
OverlayFileSystem::OverlayFileSystem(FileSystem& base,
                                     std::function<LocalTime()> clock)
    : base_(base),
      clock_(std::move(clock)),
      cwd_(DirectoryPart(AbsolutePath("_"))) {}

OverlayFileSystem::~OverlayFileSystem() = default;

// Also returns entries marked deleted, so a non-null result does not mean that the file exists;
// callers must look at the state. The pointer is valid until Erase removes the entry.
OverlayFileSystem::Entry* OverlayFileSystem::Find(const std::string& path) {
  if (entries_.empty()) return nullptr;
  const Keys keys = KeysOf(cwd_, path);
  const auto directory = entries_.find(keys.directory);
  if (directory == entries_.end()) return nullptr;
  const auto entry = directory->second.find(keys.name);
  return entry == directory->second.end() ? nullptr : entry->second.get();
}

// Leaves the entry as an empty file written just now; callers that want a directory, a deletion
// mark or bytes from below adjust it afterwards. An existing entry is reset in place, so pointers
// to it stay valid. It gets a new Content, so files already open keep the old bytes.
OverlayFileSystem::Entry& OverlayFileSystem::Put(const std::string& path) {
  const Keys keys = KeysOf(cwd_, path);
  std::unique_ptr<Entry>& slot = entries_[keys.directory][keys.name];
  if (slot == nullptr) slot = std::make_unique<Entry>();
  slot->state = Entry::State::kFile;
  slot->path = AbsoluteName(cwd_, path);
  slot->name = BaseName(slot->path);
  slot->content = std::make_shared<Content>();
  slot->content->time = clock_();
  slot->content->written = true;
  slot->basePath.clear();
  return *slot;
}

void OverlayFileSystem::Erase(const std::string& path) {
  const Keys keys = KeysOf(cwd_, path);
  const auto directory = entries_.find(keys.directory);
  if (directory == entries_.end()) return;
  directory->second.erase(keys.name);
  // Empty directories are dropped from the table, so the quick exit in Find works again once the
  // last entry is gone.
  if (directory->second.empty()) entries_.erase(directory);
}

// Sets *entry even when the answer is kMissing: null then means the base has no such name,
// non-null that the overlay holds it as deleted.
EntryKind OverlayFileSystem::KindOf(const std::string& path, Entry** entry) {
  *entry = Find(path);
  if (*entry == nullptr) return base_.EntryKindOf(path);
  switch ((*entry)->state) {
    case Entry::State::kFile:
      return EntryKind::kFile;
    case Entry::State::kDirectory:
      return EntryKind::kDirectory;
    case Entry::State::kDeleted:
      break;
  }
  return EntryKind::kMissing;
}

int OverlayFileSystem::ParentExists(const std::string& path) {
  const std::string parent = DirectoryPart(path);
  if (parent.empty()) return 0;
  return IsDirectory(parent) ? 0 : ENOENT;
}

// Afterwards the entry's content holds the whole file. On failure the entry is unchanged, since
// the bytes are read into a local first.
int OverlayFileSystem::Materialize(Entry& entry) {
  if (entry.content != nullptr) {
    Content& content = *entry.content;
    if (content.headPath.empty()) return 0;
    std::string head;
    if (const int error =
            ReadBelow(base_, content.headPath, content.headSize, &head);
        error != 0) {
      return error;
    }
    // The held bytes were appended after the head, so the head goes in front. Clearing headPath
    // and headSize keeps a later call from inserting it again and Size from counting it twice.
    content.bytes.insert(0, head);
    content.headPath.clear();
    content.headSize = 0;
    return 0;
  }
  auto content = std::make_shared<Content>();
  if (const int error = ReadBelow(base_, entry.basePath, -1, &content->bytes);
      error != 0) {
    return error;
  }
  // Loading alone must not change the file's date, so the one below is taken over and the clock
  // serves only when there is none to be had.
  if (!base_.ModifiedTime(entry.basePath, &content->time)) {
    content->time = clock_();
  }
  entry.content = std::move(content);
  return 0;
}

// Looks at the base as it is at the time of the call. File entries that were loaded but never
// written, and deletion marks with nothing below, are left out.
std::vector<OverlayChange> OverlayFileSystem::Changes() {
  // The size of a file below; -1 when it cannot be read.
  const auto baseSize = [this](const std::string& path) -> int64_t {
    std::unique_ptr<File> file;
    if (base_.Open(path, FileOpen::kReadOnly, &file) != 0) return -1;
    return file->Size();
  };
  std::vector<OverlayChange> changes;
  for (const auto& [directoryKey, names] : entries_) {
    for (const auto& [nameKey, entry] : names) {
      OverlayChange change;
      change.path = entry->path;
      const EntryKind below = base_.EntryKindOf(entry->path);
      switch (entry->state) {
        case Entry::State::kDirectory:
          change.kind = OverlayChange::Kind::kMakeDirectory;
          break;
        case Entry::State::kDeleted:
          if (below == EntryKind::kMissing) continue;
          change.kind = OverlayChange::Kind::kDelete;
          break;
        case Entry::State::kFile: {
          const bool written =
              entry->content != nullptr && entry->content->written;
          // A file renamed from a to b and back to a has its own name as basePath again, so
          // without a write it is no change.
          const bool moved =
              !entry->basePath.empty() &&
              !(KeysOf(cwd_, entry->basePath) == KeysOf(cwd_, entry->path));
          if (!written && !moved) continue;
          // An entry without content is a renamed file nobody has read, so its size is that of the
          // file under its old name below.
          change.size = entry->content != nullptr ? entry->content->Size()
                                                  : baseSize(entry->basePath);
          if (below != EntryKind::kMissing && below != EntryKind::kDirectory) {
            change.replacedSize = baseSize(entry->path);
          }
          break;
        }
      }
      changes.push_back(std::move(change));
    }
  }
  // The table is ordered by directory first, which puts "/a/z" before "/a/b/c"; by whole path it
  // is the other way round.
  std::sort(changes.begin(), changes.end(),
            [](const OverlayChange& a, const OverlayChange& b) {
              return a.path < b.path;
            });
  return changes;
}

EntryKind OverlayFileSystem::EntryKindOf(const std::string& path) {
  Entry* entry = nullptr;
  return KindOf(path, &entry);
}

bool OverlayFileSystem::IsDirectory(const std::string& path) {
  if (Entry* entry = Find(path); entry != nullptr) {
    return entry->state == Entry::State::kDirectory;
  }
  return base_.IsDirectory(path);
}

bool OverlayFileSystem::SameFile(const std::string& a, const std::string& b) {
  // The base can judge only names it alone answers for. Once either has an entry, both must exist
  // in the overlay's view and have equal keys.
  if (Find(a) == nullptr && Find(b) == nullptr) return base_.SameFile(a, b);
  return PathExists(a) && PathExists(b) && KeysOf(cwd_, a) == KeysOf(cwd_, b);
}

// Returns the path itself if it exists, else the directory as given plus the first match in byte
// order, or "" without a match. With "LOG.TXT" and "Log.txt" both present, "log.txt" gives
// "LOG.TXT", as capitals sort first.
std::string OverlayFileSystem::ResolveCase(const std::string& path) {
  if (PathExists(path)) return path;
  const std::string name = BaseName(path);
  if (name.empty()) return "";
  const std::string directory = DirectoryPart(path);
  std::vector<std::string> candidates;
  const Keys keys = KeysOf(cwd_, path);
  if (const auto names = entries_.find(keys.directory);
      names != entries_.end()) {
    for (const auto& [key, entry] : names->second) {
      if (entry->state != Entry::State::kDeleted &&
          EqualIgnoringCase(entry->name, name)) {
        candidates.push_back(entry->name);
      }
    }
  }
  const std::string below = base_.ResolveCase(path);
  if (!below.empty()) {
    // If the name found below has a live entry, the loop above has already added it; only a name
    // without an entry is new here.
    const Entry* entry = Find(below);
    if (entry == nullptr) {
      candidates.push_back(BaseName(below));
    } else if (entry->state == Entry::State::kDeleted) {
      // The first one below is gone: any other of its names may be next.
      for (const std::string& other : base_.FindMatching(directory + "*")) {
        // Names with an entry are skipped: live ones are candidates already, and deleted ones must
        // not come back.
        if (EqualIgnoringCase(BaseName(other), name) &&
            Find(other) == nullptr) {
          candidates.push_back(BaseName(other));
        }
      }
    }
  }
  if (candidates.empty()) return "";
  return directory + *std::min_element(candidates.begin(), candidates.end());
}

// Combines a listing from below with the overlay's entries for the same directory. With
// `directories` set, directories are listed too and each name carries the pattern's directory, to
// match the form of the base's FindMatching; otherwise names are bare.
std::vector<std::string> OverlayFileSystem::Merge(
    const std::string& pattern, std::vector<std::string> baseNames,
    bool directories) {
  const std::string namePattern = BaseName(pattern);
  const std::string directory = DirectoryPart(pattern);
  // The "_" stands for any name, so that the pattern's directory lands in the directory key.
  const Keys keys = KeysOf(cwd_, directory + "_");
  const auto names = entries_.find(keys.directory);
  if (names == entries_.end()) return baseNames;
  std::vector<std::string> merged;
  merged.reserve(baseNames.size());
  for (std::string& name : baseNames) {
    // The overlay's entry of that name, if any, answers for it below.
    if (names->second.count(Folded(BaseName(name))) == 0) {
      merged.push_back(std::move(name));
    }
  }
  // Deletion marks are not listed here, and the loop above has dropped their names from below, so
  // deleted files vanish from the result.
  for (const auto& [key, entry] : names->second) {
    const bool listed =
        entry->state == Entry::State::kFile ||
        (directories && entry->state == Entry::State::kDirectory);
    if (listed && WildcardMatch(namePattern, entry->name)) {
      merged.push_back(entry->name);
      if (directories) merged.back().insert(0, directory);
    }
  }
  return merged;
}

std::vector<std::string> OverlayFileSystem::FindMatching(
    const std::string& pattern) {
  if (BaseName(pattern).empty()) return {};
  std::vector<std::string> names =
      Merge(pattern, base_.FindMatching(pattern), true);
  // Merge puts the overlay's names after those from below, so the whole list has to be sorted
  // again.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> OverlayFileSystem::FindMatchingNonDirectories(
    const std::string& pattern) {
  if (BaseName(pattern).empty()) return {};
  return Merge(pattern, base_.FindMatchingNonDirectories(pattern), false);
}

bool OverlayFileSystem::ModifiedTime(const std::string& path, LocalTime* time) {
  Entry* entry = Find(path);
  if (entry == nullptr) return base_.ModifiedTime(path, time);
  switch (entry->state) {
    case Entry::State::kDeleted:
      return false;
    case Entry::State::kDirectory:
      *time = entry->made;
      return true;
    case Entry::State::kFile:
      break;
  }
  // A renamed file that has not been read keeps the date it has below under its old name.
  if (entry->content == nullptr) {
    return base_.ModifiedTime(entry->basePath, time);
  }
  *time = entry->content->time;
  return true;
}

int OverlayFileSystem::Open(const std::string& path, FileOpen how,
                            std::unique_ptr<File>* file) {
  Entry* entry = nullptr;
  const EntryKind kind = KindOf(path, &entry);
  const bool reading =
      how == FileOpen::kReadOnly || how == FileOpen::kReadRegular;
  if (kind == EntryKind::kDirectory) return EISDIR;
  if (reading) {
    // Without an entry nothing has changed, so the base file itself is handed out and nothing is
    // copied into memory.
    if (entry == nullptr) return base_.Open(path, how, file);
    if (kind == EntryKind::kMissing) return ENOENT;
    // Renamed but unread: the bytes are still below under the old name, so reading needs no copy
    // either.
    if (entry->content == nullptr) {
      return base_.Open(entry->basePath, how, file);
    }
    if (const int error = Materialize(*entry); error != 0) return error;
    *file = std::make_unique<OverlayFile>(entry->content, false, false, clock_);
    return 0;
  }

  // Creating resets a file that exists, and appending to a missing one starts it empty. Put also
  // turns a deletion mark back into a file.
  if (how == FileOpen::kCreate ||
      (how == FileOpen::kAppend && kind == EntryKind::kMissing)) {
    if (const int error = ParentExists(path); error != 0) return error;
    entry = &Put(path);
  } else if (kind == EntryKind::kMissing) {
    return ENOENT;
  } else if (entry == nullptr && how == FileOpen::kAppend) {
    // A log of many years is not read to append a few lines to it.
    std::unique_ptr<File> below;
    if (const int error = base_.Open(path, FileOpen::kReadOnly, &below);
        error != 0) {
      return error;
    }
    const int64_t size = below->Size();
    if (size < 0) return EIO;
    entry = &Put(path);
    // Put marks its content as written, but opening for append changes nothing yet; the first
    // Write sets the flag again.
    entry->content->written = false;
    entry->content->headPath = path;
    entry->content->headSize = size;
    if (!base_.ModifiedTime(path, &entry->content->time)) {
      entry->content->time = clock_();
    }
  } else if (entry == nullptr) {
    // Copied on the first write: from here on the run sees its own bytes.
    entry = &Put(path);
    // Null content with basePath set is the state in which Materialize reads the file from below.
    entry->content = nullptr;
    entry->basePath = path;
    if (const int error = Materialize(*entry); error != 0) {
      // Without this the failed entry would stay and answer for the file in place of the base.
      Erase(path);
      return error;
    }
  } else if (const int error = Materialize(*entry); error != 0) {
    return error;
  }
  *file = std::make_unique<OverlayFile>(entry->content, true,
                                        how == FileOpen::kAppend, clock_);
  return 0;
}

int OverlayFileSystem::MakeDirectory(const std::string& path) {
  if (PathExists(path)) return EEXIST;
  if (const int error = ParentExists(path); error != 0) return error;
  Entry& entry = Put(path);
  entry.state = Entry::State::kDirectory;
  entry.content = nullptr;
  entry.made = clock_();
  return 0;
}

int OverlayFileSystem::RemoveFile(const std::string& path) {
  Entry* entry = nullptr;
  const EntryKind kind = KindOf(path, &entry);
  if (kind == EntryKind::kMissing) return ENOENT;
  if (kind == EntryKind::kDirectory) return EISDIR;
  // With nothing below, dropping the entry is enough. Otherwise a deletion mark must remain, or
  // the next look would find the file in the base again.
  if (base_.EntryKindOf(path) == EntryKind::kMissing) {
    Erase(path);
    return 0;
  }
  if (entry == nullptr) entry = &Put(path);
  entry->state = Entry::State::kDeleted;
  entry->content = nullptr;
  entry->basePath.clear();
  return 0;
}

int OverlayFileSystem::Rename(const std::string& from, const std::string& to,
                              bool replace) {
  Entry* source = nullptr;
  const EntryKind kind = KindOf(from, &source);
  if (kind == EntryKind::kMissing) return ENOENT;
  // The program renames files only.
  if (kind == EntryKind::kDirectory) return EPERM;
  Entry* target = nullptr;
  const EntryKind targetKind = KindOf(to, &target);
  if (targetKind != EntryKind::kMissing && !replace) return EEXIST;
  if (targetKind == EntryKind::kDirectory) return EISDIR;
  if (const int error = ParentExists(to); error != 0) return error;
  // Both names lead to one entry, so there is nothing to move. Without `replace` this case has
  // already ended in EEXIST.
  if (KeysOf(cwd_, from) == KeysOf(cwd_, to)) return 0;

  // Taken before RemoveFile, which erases or empties the source entry and may leave `source`
  // dangling. The source's own basePath is passed on: after a to b and b to c, the entry for c
  // still points to a, the only name the base knows.
  std::shared_ptr<Content> content;
  std::string basePath = from;
  if (source != nullptr) {
    content = source->content;
    basePath = source->basePath;
  }
  if (const int error = RemoveFile(from); error != 0) return error;
  Entry& moved = Put(to);
  // This replaces the empty content from Put, so the file keeps its bytes and date. Null content
  // means that it is still unread below.
  moved.content = std::move(content);
  moved.basePath = std::move(basePath);
  return 0;
}

int OverlayFileSystem::RenameFile(const std::string& from,
                                  const std::string& to) {
  return Rename(from, to, true);
}

int OverlayFileSystem::RenameNoReplace(const std::string& from,
                                       const std::string& to) {
  return Rename(from, to, false);
}

// The overlay keeps no write protection, so only the file's existence matters.
int OverlayFileSystem::MakeWritable(const std::string& path) {
  return PathExists(path) ? 0 : ENOENT;
}

int OverlayFileSystem::Flush(const std::string&) { return 0; }

// Any existing entry, a directory included, gives EEXIST; a name marked deleted counts as free.
int OverlayFileSystem::CreateExclusive(const std::string& path) {
  if (PathExists(path)) return EEXIST;
  if (const int error = ParentExists(path); error != 0) return error;
  Put(path);
  return 0;
}

int OverlayFileSystem::CreateUniqueFile(const std::string& directory,
                                        const std::string& prefix,
                                        std::string* name,
                                        std::unique_ptr<File>* file) {
  // The parent is checked once before the loop, since every candidate goes into the same
  // directory.
  if (const int error = ParentExists(DirectoryPrefix(directory) + prefix);
      error != 0) {
    return error;
  }
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    const std::string candidate = UniqueNameCandidate(directory, prefix);
    if (PathExists(candidate)) continue;
    Entry& entry = Put(candidate);
    *name = candidate;
    // A caller may pass null to get only the name; the empty file is created all the same, so the
    // name is taken.
    if (file != nullptr) {
      *file = std::make_unique<OverlayFile>(entry.content, true, false, clock_);
    }
    return 0;
  }
  return EEXIST;
}

}  // namespace tess
