// A FileSystem for tests that passes every call on to another one and fails
// a chosen operation: the n-th counted from the start, with a chosen error,
// once or from then on (a disk that is full stays full).  It also records
// every operation, so that a test can first count the operations of a whole
// run and then fail each of them in turn.

#ifndef TESSLINE_TESTING_FAULTY_FILE_SYSTEM_H_
#define TESSLINE_TESTING_FAULTY_FILE_SYSTEM_H_

#include <errno.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace tess {

class FaultyFileSystem : public FileSystem {
 public:
  enum class Persistence { kOnce, kFromThenOn };

  explicit FaultyFileSystem(FileSystem& base) : base_(base) {}

  // Fails operation number `operation` (1 = the first counted from now on;
  // 0 = none) with `error`, and with kFromThenOn every operation after it.
  // Counting starts again at 0.
  void FailAt(int operation, int error = EIO,
              Persistence persistence = Persistence::kOnce);

  // Operations whose entry holds `text` (e.g. the log's name) are passed
  // on uncounted; empty spares none.
  void Spare(std::string text) { spared_ = std::move(text); }
  // Only operations whose entry `counts` says yes to are counted (and can
  // fail): one directory's writes, as a disk of its own that fills up.
  void CountOnly(std::function<bool(const std::string& entry)> counts) {
    counts_ = std::move(counts);
  }

  // The operations counted so far, one entry each, e.g. "write /in/X.PNT"
  // ("close-read" for a file opened for reading); looks (EntryKindOf,
  // FindMatching, ...) are passed on uncounted.
  const std::vector<std::string>& operations() const { return operations_; }
  // The first failed operation's entry; empty while none has failed.
  const std::string& failed() const { return failed_; }

  EntryKind EntryKindOf(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool SameFile(const std::string& a, const std::string& b) override;
  std::string ResolveCase(const std::string& path) override;
  std::vector<std::string> FindMatching(const std::string& pattern) override;
  std::vector<std::string> FindMatchingNonDirectories(
      const std::string& pattern) override;
  bool ModifiedTime(const std::string& path, LocalTime* time) override;
  int Open(const std::string& path, FileOpen how,
           std::unique_ptr<File>* file) override;
  int MakeDirectory(const std::string& path) override;
  int RemoveFile(const std::string& path) override;
  int RenameFile(const std::string& from, const std::string& to) override;
  int RenameNoReplace(const std::string& from, const std::string& to) override;
  int MakeWritable(const std::string& path) override;
  int Flush(const std::string& path) override;
  int CreateExclusive(const std::string& path) override;
  int CreateUniqueFile(const std::string& directory, const std::string& prefix,
                       std::string* name, std::unique_ptr<File>* file) override;

  // Counts one operation; its error when it is to fail, else 0.  For the
  // open files this file system hands out.
  int Count(std::string entry);

 private:
  FileSystem& base_;
  std::vector<std::string> operations_;
  std::string failed_;
  std::string spared_;
  std::function<bool(const std::string&)> counts_;
  int failAt_ = 0;
  int error_ = EIO;
  Persistence persistence_ = Persistence::kOnce;
};

}  // namespace tess

#endif  // TESSLINE_TESTING_FAULTY_FILE_SYSTEM_H_
