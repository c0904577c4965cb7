/*
 * Puts a counting step in front of a wrapped file system. An operation that can be made to fail
 * builds a text entry from a word and its path, hands it to Count, and goes on to the wrapped
 * system only when Count answers 0; closing a file is the exception, as the real close comes
 * first. Opened files come back wrapped, so their reads, writes and closes share one numbered list
 * with the calls on the file system itself. Look-ups, Seek and Size go straight through and take
 * no number.
 */
#include "testing/faulty_file_system.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tess {
namespace {

// Keeps a reference to the file system that made it, which must outlive it. There is no destructor
// that closes, so a file dropped without Close leaves no close entry in the list.
class FaultyFile final : public File {
 public:
  FaultyFile(FaultyFileSystem& owner, std::unique_ptr<File> base,
             std::string path, FileOpen how)
      : owner_(owner),
        base_(std::move(base)),
        path_(std::move(path)),
        closeEntry_(how == FileOpen::kReadOnly || how == FileOpen::kReadRegular
                        ? "close-read "
                        : "close ") {}

  int Seek(int64_t offset) override { return base_->Seek(offset); }
  int Read(void* destination, size_t count, size_t* done) override {
    *done = 0;
    // Asked before the wrapped read, so an injected failure leaves the file position where it was
    // and *done at 0.
    if (const int error = owner_.Count("read " + path_); error != 0) {
      return error;
    }
    return base_->Read(destination, count, done);
  }
  int Write(const void* source, size_t count) override {
    if (const int error = owner_.Count("write " + path_); error != 0) {
      return error;
    }
    return base_->Write(source, count);
  }
  int64_t Size() override { return base_->Size(); }
  int Close() override {
    // A second Close adds no entry and returns 0, even when the first one failed, so the numbers
    // of later operations do not shift.
    if (closed_) return 0;
    closed_ = true;
    // The wrapped file is closed before the count, so an injected error does not keep the real
    // close from being carried out. If both fail, the injected error is the one returned.
    const int base = base_->Close();
    const int error = owner_.Count(closeEntry_ + path_);
    return error != 0 ? error : base;
  }

 private:
  FaultyFileSystem& owner_;
  std::unique_ptr<File> base_;
  std::string path_;
  // Fixed at opening because the mode itself is not kept. The two words let a filter tell the
  // close of a written file from that of a read one.
  std::string closeEntry_;
  bool closed_ = false;
};

}  // namespace

// The list doubles as the counter, so emptying it makes the next counted entry number 1. The
// filters set by Spare and CountOnly stay in force.
void FaultyFileSystem::FailAt(int operation, int error,
                              Persistence persistence) {
  failAt_ = operation;
  error_ = error;
  persistence_ = persistence;
  operations_.clear();
  failed_.clear();
}

// With failAt_ at 3 and kOnce, entries 1 and 2 return 0, the third returns error_ and the fourth 0
// again; with kFromThenOn the fourth fails too. Filtered entries are dropped before they get a
// number.
int FaultyFileSystem::Count(std::string entry) {
  // The search covers the whole entry, so a rename is spared when either of its names holds the
  // text. The check for empty is needed because find succeeds at once for an empty text, which
  // would spare every operation.
  if (!spared_.empty() && entry.find(spared_) != std::string::npos) return 0;
  if (counts_ && !counts_(entry)) return 0;
  operations_.push_back(std::move(entry));
  const int number = static_cast<int>(operations_.size());
  const bool fails =
      failAt_ > 0 &&
      (number == failAt_ ||
       (persistence_ == Persistence::kFromThenOn && number > failAt_));
  if (!fails) return 0;
  // Read back from the list because entry has been moved from. Later failures do not replace it,
  // so with kFromThenOn it still names the operation that began the run of errors.
  if (failed_.empty()) failed_ = operations_.back();
  return error_;
}

EntryKind FaultyFileSystem::EntryKindOf(const std::string& path) {
  return base_.EntryKindOf(path);
}
bool FaultyFileSystem::IsDirectory(const std::string& path) {
  return base_.IsDirectory(path);
}
bool FaultyFileSystem::SameFile(const std::string& a, const std::string& b) {
  return base_.SameFile(a, b);
}
std::string FaultyFileSystem::ResolveCase(const std::string& path) {
  return base_.ResolveCase(path);
}
std::vector<std::string> FaultyFileSystem::FindMatching(
    const std::string& pattern) {
  return base_.FindMatching(pattern);
}
std::vector<std::string> FaultyFileSystem::FindMatchingNonDirectories(
    const std::string& pattern) {
  return base_.FindMatchingNonDirectories(pattern);
}
bool FaultyFileSystem::ModifiedTime(const std::string& path, LocalTime* time) {
  return base_.ModifiedTime(path, time);
}

int FaultyFileSystem::Open(const std::string& path, FileOpen how,
                           std::unique_ptr<File>* file) {
  // An open that the wrapped system then refuses has still used up a number. On either error *file
  // is left untouched.
  if (const int error = Count("open " + path); error != 0) return error;
  std::unique_ptr<File> base;
  if (const int error = base_.Open(path, how, &base); error != 0) {
    return error;
  }
  *file = std::make_unique<FaultyFile>(*this, std::move(base), path, how);
  return 0;
}

int FaultyFileSystem::MakeDirectory(const std::string& path) {
  if (const int error = Count("mkdir " + path); error != 0) return error;
  return base_.MakeDirectory(path);
}
int FaultyFileSystem::RemoveFile(const std::string& path) {
  if (const int error = Count("remove " + path); error != 0) return error;
  return base_.RemoveFile(path);
}
int FaultyFileSystem::RenameFile(const std::string& from,
                                 const std::string& to) {
  if (const int error = Count("rename " + from + " " + to); error != 0) {
    return error;
  }
  return base_.RenameFile(from, to);
}
int FaultyFileSystem::RenameNoReplace(const std::string& from,
                                      const std::string& to) {
  if (const int error = Count("rename-new " + from + " " + to); error != 0) {
    return error;
  }
  return base_.RenameNoReplace(from, to);
}
int FaultyFileSystem::MakeWritable(const std::string& path) {
  if (const int error = Count("chmod " + path); error != 0) return error;
  return base_.MakeWritable(path);
}
int FaultyFileSystem::Flush(const std::string& path) {
  if (const int error = Count("flush " + path); error != 0) return error;
  return base_.Flush(path);
}
int FaultyFileSystem::CreateExclusive(const std::string& path) {
  if (const int error = Count("create " + path); error != 0) return error;
  return base_.CreateExclusive(path);
}
int FaultyFileSystem::CreateUniqueFile(const std::string& directory,
                                       const std::string& prefix,
                                       std::string* name,
                                       std::unique_ptr<File>* file) {
  // The entry names the directory, since the file's own name is not known until the wrapped call
  // has run.
  if (const int error = Count("create-unique " + directory); error != 0) {
    return error;
  }
  std::unique_ptr<File> base;
  const int error = base_.CreateUniqueFile(directory, prefix, name,
                                           file == nullptr ? nullptr : &base);
  // A null file means that the caller wants the name alone, so there is nothing to wrap. *name is
  // read only after success, and later entries for the file carry that name.
  if (error == 0 && file != nullptr) {
    *file = std::make_unique<FaultyFile>(*this, std::move(base), *name,
                                         FileOpen::kCreate);
  }
  return error;
}

}  // namespace tess
