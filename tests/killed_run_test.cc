// A keeper's busiest kind of run, killed at many moments: whatever the
// moment, the next run (taking over the stale busy file) ends where an
// uninterrupted run ends.  Every update is stored, none is left inbound,
// every reply written is complete, and the lists and pointdiffs are the
// same.  A reply may come twice (the run died after writing it and before
// deleting its update), never not at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compile/publication_day.h"
#include "context/settings.h"
#include "e2e_support.h"
#include "listfile/list_header.h"
#include "msgarea/stored_message.h"
#include "platform/child_process.h"
#include "platform/env.h"
#include "testing/crlf_text.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "util/language.h"

namespace tess::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kSources = 300;
constexpr int kKillMoments = 12;
constexpr char kTearLine[] = "--- Tessaline+ V1.27 DOS\r";

void MakeHome(const ScopedTempDir& home) {
  std::vector<std::string> config = {
      "ADDRESS 2:240/1",      "ZONE 2",        "NAME KILLTEST", "INBOUND in",
      "UPDATE upd",           "WASTE waste",   "NETMAIL mail",  "PNTLIST lists",
      "PLIST3D PTS",          "PLIST4D PTS4",  "PDIFF3D DIF",   "PDIFF4D DIF4",
      "NODELIST nl/NODELIST", "SPEED 300,9600"};
  std::vector<std::string> nodelist = {
      ";A Nodelist for Friday, January 2, 2026 -- Day number 002",
      "Zone,2,Z,X,Y,0,9600,", "Host,240,N,X,Y,0,9600,"};
  for (const char* dir : {"in", "mail", "nl", "lists"}) {
    ASSERT_EQ(MakeDirectory(home.Path(dir)), 0);
  }
  for (int i = 1; i <= kSources; ++i) {
    const std::string n = std::to_string(i);
    const std::string file = "U" + n + ".PNT";
    config.push_back("HOST " + std::to_string(30000 + i) + " " + file);
    nodelist.push_back("," + n + ",Box,Town,Sysop_" + n + ",49-" + n +
                       ",9600,CM");
    // Every tenth boss writes a phone the nodelist does not know.
    const std::string phone = i % 10 == 0 ? "49-0" : "49-" + n;
    std::vector<std::string> update = {"Host," + std::to_string(30000 + i) +
                                       ",240/" + n + ",Town,Sysop_" + n + "," +
                                       phone + ",9600,CM"};
    for (int p = 1; p <= 5; ++p) {
      update.push_back("," + std::to_string(p) + ",Desk,Town,Pt_" + n +
                       ",-Unpublished-,9600,");
    }
    home.WriteFile("in/" + file, CrLf(update));
  }
  home.WriteFile("TESSLIN.CFG", CrLf(config));
  home.WriteFile("nl/NODELIST.002", CrLf(nodelist));
  // Last week's lists, so that pointdiffs are made.
  const PublicationDay older =
      DaysBefore(ComputePublicationDay(Env::Default().Now(), kNoPublishDay), 7);
  for (const char* base : {"PTS", "PTS4"}) {
    home.WriteFile("lists/" + std::string(base) + "." + older.dayText,
                   CrLf({HeaderLine("KILLTEST", older.Date(), older.dayText,
                                    Language::kEnglish, 0),
                         "Host,30001,240/1,Town,Sysop_1,49-1,9600,CM",
                         ";S Pointlist compiled long ago."}));
  }
}

// The stored copies, lists and pointdiffs with their bytes; what is left
// inbound by name.
std::map<std::string, std::string> Outcome(const ScopedTempDir& home) {
  std::map<std::string, std::string> files;
  for (const char* dir : {"upd", "waste", "lists", "in"}) {
    if (!fs::exists(home.Path(dir))) continue;
    for (const auto& entry : fs::directory_iterator(home.Path(dir))) {
      const std::string name =
          std::string(dir) + "/" + entry.path().filename().string();
      files[name] = std::string(dir) == "in" ? "" : home.ReadFile(name);
    }
  }
  return files;
}

// Every reply is whole, and every boss has one.
void ExpectCompleteReplies(const ScopedTempDir& home) {
  std::set<std::string> answered;
  for (const auto& entry : fs::directory_iterator(home.Path("mail"))) {
    const std::string name = entry.path().filename().string();
    // The MSGID serial store, given back; or still held by the killed run
    // when the run after it had no reply to write (the next run that
    // writes one takes it over).
    if (name.starts_with("tesslin-2-240-1-0.ser")) continue;
    ASSERT_EQ(entry.path().extension().string(), MessageExtension()) << name;
    const std::string bytes = home.ReadFile("mail/" + name);
    const std::string end = std::string(kTearLine) + '\0';
    ASSERT_GE(bytes.size(), end.size()) << name;
    EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end) << name;
    const size_t intl = bytes.find("\x01INTL 2:240/");
    ASSERT_NE(intl, std::string::npos) << name;
    answered.insert(
        bytes.substr(intl + 6, bytes.find(' ', intl + 6) - intl - 6));
  }
  EXPECT_EQ(answered.size(), static_cast<size_t>(kSources));
}

int RunToTheEnd(const ScopedTempDir& home) {
  return RunCommand(home.path(), {"TESSLIN=" + home.path()}, TESSLIN_EXE,
                    {"-N", "-D"})
      .exitCode;
}

TEST(KilledRunTest, EveryMomentOfAKillEndsAsAnUninterruptedRun) {
  ScopedTempDir reference;
  MakeHome(reference);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(RunToTheEnd(reference), 0);
  const int runMilliseconds =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - started)
                           .count());
  const std::map<std::string, std::string> expected = Outcome(reference);
  ExpectCompleteReplies(reference);

  for (int moment = 1; moment <= kKillMoments; ++moment) {
    const int delay = runMilliseconds * moment / (kKillMoments + 1);
    SCOPED_TRACE("killed after " + std::to_string(delay) + " ms");
    ScopedTempDir home;
    MakeHome(home);
    ChildProcess run;
    ASSERT_EQ(run.Start(TESSLIN_EXE, {"-N", "-D"}, {"TESSLIN=" + home.path()},
                        home.path(), home.Path("killed.out")),
              0);
    int exitCode = 0;
    if (!run.WaitFor(delay, &exitCode)) {
      run.Kill();
      run.Wait();
    }
    fs::remove(home.Path("killed.out"));
    ASSERT_EQ(RunToTheEnd(home), 0);
    EXPECT_EQ(Outcome(home), expected);
    ExpectCompleteReplies(home);
  }
}

}  // namespace
}  // namespace tess::e2e
