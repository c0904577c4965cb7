// A whole run (`-N -D` on the example home, a week after the previous
// lists) with each of its file operations failing in turn: once (a passing
// hitch) and from then on (a full disk).  After every run: no update lost,
// no file under its final name cut short, and the failure named in the log.

#include <errno.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "log_entries.h"
#include "msgarea/message_serial.h"
#include "msgarea/stored_message.h"
#include "platform/file_system.h"
#include "platform/temporary_name.h"
#include "run/run_program.h"
#include "testing/fake_env.h"
#include "testing/faulty_file_system.h"
#include "testing/scoped_temp_dir.h"
#include "testing/tree_snapshot.h"

namespace tess {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

constexpr char kExampleHome[] = TESSLINE_SOURCE_DIR "/examples/home";
const std::vector<std::string> kUpdates = {"BOSS100.PNT", "BOSS200.PNT",
                                           "REGION24.PNT"};
constexpr LocalTime kLastWeek{1998, 5, 29, 14, 3, 7, 0};
constexpr LocalTime kThisWeek{1998, 6, 5, 14, 3, 7, 0};

// Every regular file under `root` with its bytes, by relative path.
Files Snapshot(const std::string& root) {
  Files files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string bytes(static_cast<size_t>(entry.file_size()), '\0');
    FILE* file = std::fopen(entry.path().string().c_str(), "rb");
    if (file != nullptr) {
      bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
      std::fclose(file);
    }
    files[fs::relative(entry.path(), root).generic_string()] = bytes;
  }
  return files;
}

// A stored message is complete when its text ends in its NUL.
bool CompleteMessage(const std::string& bytes) {
  return bytes.size() > 190 && bytes.back() == '\0';
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The configuration names its directories relative to the home, where
// keepers start the program.
int RunIn(const std::string& home, Env& env,
          const std::vector<std::string>& arguments = {"-N", "-D"}) {
  const fs::path previous = fs::current_path();
  fs::current_path(home);
  const int exitCode = RunProgram(Flavour::kDos, arguments, env);
  fs::current_path(previous);
  return exitCode;
}

class FileFaultsTest : public ::testing::Test {
 protected:
  // The home as the faulted run finds it: last week's lists published and
  // the three updates sent again.
  static void SetUpTestSuite() {
    start_ = new ScopedTempDir;
    start_->CopyIn(kExampleHome);
    FakeEnv env;
    env.variables["TESSLIN"] = start_->path();
    env.now = kLastWeek;
    ASSERT_EQ(RunIn(start_->path(), env), 0) << start_->ReadFile("TESSLIN.LOG");
    ASSERT_FALSE(fs::exists(start_->Path("inbound/BOSS100.PNT")))
        << start_->ReadFile("TESSLIN.LOG");
    for (const std::string& name : kUpdates) {
      fs::copy_file(std::string(kExampleHome) + "/inbound/" + name,
                    start_->Path("inbound/" + name));
    }
    before_ = new Files(Snapshot(start_->path()));
  }
  static void TearDownTestSuite() {
    delete before_;
    delete start_;
  }

  // Runs on a fresh copy of the start; the files afterwards.
  Files Run(FaultyFileSystem& files, std::string* log) {
    ScopedTempDir home;
    home.CopyIn(start_->path());
    FakeEnv env;
    env.variables["TESSLIN"] = home.path();
    env.now = kThisWeek;
    env.fileSystem = &files;
    RunIn(home.path(), env);
    Files after = Snapshot(home.path());
    *log = after["TESSLIN.LOG"].substr((*before_)["TESSLIN.LOG"].size());
    return after;
  }

  static ScopedTempDir* start_;
  static Files* before_;
};

ScopedTempDir* FileFaultsTest::start_ = nullptr;
Files* FileFaultsTest::before_ = nullptr;

TEST_F(FileFaultsTest, EveryOperationFailingKeepsUpdatesAndFilesWhole) {
  FaultyFileSystem files(FileSystem::Default());
  for (const auto persistence : {FaultyFileSystem::Persistence::kOnce,
                                 FaultyFileSystem::Persistence::kFromThenOn}) {
    const bool once = persistence == FaultyFileSystem::Persistence::kOnce;
    // A full disk that also takes the log leaves nothing to tell.
    files.Spare(once ? "" : "TESSLIN.LOG");
    files.FailAt(0);
    std::string referenceLog;
    const Files reference = Run(files, &referenceLog);
    const std::vector<std::string> operations = files.operations();
    ASSERT_GT(operations.size(), 50u);
    RecordProperty(once ? "operations_once" : "operations_from_then_on",
                   static_cast<int>(operations.size()));
    // The reference run answered and stored every update.
    for (const std::string& name : kUpdates) {
      ASSERT_EQ(reference.count("inbound/" + name), 0u) << referenceLog;
    }

    for (size_t k = 1; k <= operations.size(); ++k) {
      SCOPED_TRACE(std::string(once ? "once: " : "from then on: ") +
                   operations[k - 1]);
      files.FailAt(static_cast<int>(k), EIO, persistence);
      std::string log;
      const Files after = Run(files, &log);
      ASSERT_FALSE(files.failed().empty());
      // No update lost: still inbound (under its name or claimed), or
      // stored as the reference run stored it.
      for (const std::string& name : kUpdates) {
        const std::string sent = (*before_).at("inbound/" + name);
        const auto waiting = after.find("inbound/" + name);
        const auto claimed = after.find("inbound/.tesslin-claim-" + name);
        const bool inbound =
            (waiting != after.end() && waiting->second == sent) ||
            (claimed != after.end() && claimed->second == sent);
        if (inbound) continue;
        bool stored = false;
        for (const std::string dir :
             {"segments/accepted/", "segments/rejected/"}) {
          const auto copy = after.find(dir + name);
          const auto expected = reference.find(dir + name);
          stored =
              stored || (copy != after.end() && expected != reference.end() &&
                         copy->second == expected->second);
        }
        EXPECT_TRUE(stored) << name << " lost";
      }

      // Nothing cut short: every file is as before the run, as the
      // reference run left it, or a complete reply.
      for (const auto& [path, bytes] : after) {
        // Files that only this program reads and that the next run takes
        // over or removes: the busy file, temporary and work files.
        if (path.find(".ser") != std::string::npos) {
          // The MSGID serial store, held or not: one whole serial, or none
          // yet (made empty, then taken).
          EXPECT_TRUE(bytes.empty() ||
                      (EndsWith(bytes, "\r\n") &&
                       SerialOfText(bytes.substr(0, bytes.size() - 2))))
              << path;
          continue;
        }
        if (path == "TESSLIN.LOG" || path == "TESSLIN.BSY" ||
            path.find("/.tesslin-claim-") != std::string::npos ||
            OwnerOfTemporaryName(fs::path(path).filename().string()) ||
            EndsWith(path, ".$$$")) {
          continue;
        }
        if (EndsWith(path, MessageExtension())) {
          EXPECT_TRUE(CompleteMessage(bytes)) << path;
          continue;
        }
        const auto old = before_->find(path);
        const auto expected = reference.find(path);
        EXPECT_TRUE((old != before_->end() && old->second == bytes) ||
                    (expected != reference.end() && expected->second == bytes))
            << path << " is neither the old nor the new file";
      }

      // Said in the log, unless the log itself could not be written, or
      // the failure changed nothing: a file read to its end that does not
      // close, a file to be deleted that cannot be made writable.
      const std::string& failed = files.failed();
      if (failed.find("TESSLIN.LOG") == std::string::npos &&
          failed.rfind("close-read ", 0) != 0 &&
          failed.rfind("chmod ", 0) != 0) {
        const std::vector<std::string> entries = e2e::LogEntries(log);
        EXPECT_TRUE(std::any_of(
            entries.begin(), entries.end(),
            [](const std::string& entry) { return entry.rfind("! ", 0) == 0; }))
            << "no \"! \" line for " << files.failed() << " in\n"
            << log;
      }
    }
  }
}

// A test run only ever reads the disk: whichever of its reads fails, once
// or from then on, the home stays as it was, entry for entry, and the run
// ends as a run does.
TEST_F(FileFaultsTest, ATestRunWithEveryReadFailingChangesNothing) {
  const auto before = TreeSnapshot(start_->path());
  FaultyFileSystem files(FileSystem::Default());
  const auto run = [&files] {
    FakeEnv env;
    env.variables["TESSLIN"] = start_->path();
    env.now = kThisWeek;
    env.fileSystem = &files;
    const int exitCode = RunIn(start_->path(), env, {"-T", "-N", "-D"});
    EXPECT_NE(exitCode, 9);
    EXPECT_NE(env.recording_console().text().find("Ready."), std::string::npos);
  };
  files.FailAt(0);
  run();
  const std::vector<std::string> operations = files.operations();
  ASSERT_GT(operations.size(), 20u);
  RecordProperty("operations_test_run", static_cast<int>(operations.size()));
  for (const std::string& operation : operations) {
    EXPECT_TRUE(operation.rfind("open ", 0) == 0 ||
                operation.rfind("read ", 0) == 0 ||
                operation.rfind("close-read ", 0) == 0)
        << operation;
  }
  for (const auto persistence : {FaultyFileSystem::Persistence::kOnce,
                                 FaultyFileSystem::Persistence::kFromThenOn}) {
    for (size_t k = 1; k <= operations.size(); ++k) {
      SCOPED_TRACE(operations[k - 1]);
      files.FailAt(static_cast<int>(k), EIO, persistence);
      run();
      EXPECT_EQ(TreeDifferences(before, TreeSnapshot(start_->path())),
                (std::map<std::string, std::string>{}));
    }
  }
}

// The netmail directory's disk fills up after the first reply and the
// first claim of serials: the run neither stands still for the clock to
// pass its own claim nor loses an update, and says what was not written.
TEST_F(FileFaultsTest, AFullNetmailDiskEndsTheRunWithoutWaiting) {
  ScopedTempDir home;
  home.CopyIn(start_->path());
  home.WriteFile("TESSLIN.CFG",
                 home.ReadFile("TESSLIN.CFG") + "SUBMIT 2:2/20 3D\r\n");
  FaultyFileSystem files(FileSystem::Default());
  // Files can still be made there, but nothing written into them: the
  // first two writes are the claim and the first reply.
  files.CountOnly([](const std::string& entry) {
    return entry.rfind("write ", 0) == 0 &&
           entry.find("netmail") != std::string::npos;
  });
  files.FailAt(3, ENOSPC, FaultyFileSystem::Persistence::kFromThenOn);
  FakeEnv env;
  env.variables["TESSLIN"] = home.path();
  env.now = kThisWeek;
  env.fileSystem = &files;
  EXPECT_EQ(RunIn(home.path(), env, {"-N"}), 0);
  int slept = 0;
  for (int pause : env.sleeps) slept += pause;
  EXPECT_LE(slept, 10 * 1000);
  const std::string log = home.ReadFile("TESSLIN.LOG");
  EXPECT_NE(log.find("TSLIN Submission not written to netmail"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("serials follow the clock"), std::string::npos) << log;
  // The updates whose replies were not written wait for the next run.
  EXPECT_TRUE(fs::exists(home.Path("inbound/BOSS200.PNT")));
  EXPECT_TRUE(fs::exists(home.Path("inbound/REGION24.PNT")));
}

}  // namespace
}  // namespace tess
