// Two home directories that answer for one address into one netmail
// directory share its MSGID serial store.  The real executables, one of
// them slowed by strace's delay injection where it flushes the netmail
// directory, as a busy disk or a network file system slows a flush.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "platform/child_process.h"
#include "testing/scoped_temp_dir.h"

namespace tess::e2e {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

constexpr char kExampleHome[] = TESSLINE_SOURCE_DIR "/examples/home";

// The example home, its replies going to `netmail`.
void MakeHome(const ScopedTempDir& home, const std::string& netmail) {
  home.CopyIn(kExampleHome);
  std::string config = home.ReadFile("TESSLIN.CFG");
  const std::string line = "NETMAIL  netmail";
  const size_t at = config.find(line);
  ASSERT_NE(at, std::string::npos);
  config.replace(at, line.size(), "NETMAIL  " + netmail);
  home.WriteFile("TESSLIN.CFG", config);
}

// The MSGID serials of every stored message in `dir`'s netmail/.
Strings Serials(const ScopedTempDir& dir) {
  Strings serials;
  for (const auto& entry : fs::directory_iterator(dir.Path("netmail"))) {
    if (entry.path().extension() != ".msg") continue;
    const std::string bytes =
        dir.ReadFile("netmail/" + entry.path().filename().string());
    const std::string lead = "\x01MSGID: ";
    const size_t at = bytes.find(lead);
    EXPECT_NE(at, std::string::npos) << entry.path();
    if (at == std::string::npos) continue;
    serials.push_back(bytes.substr(at + lead.size(),
                                   bytes.find('\r', at) - at - lead.size()));
  }
  return serials;
}

bool StoreHeld(const std::string& netmail) {
  for (const auto& entry : fs::directory_iterator(netmail)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".ser.") != std::string::npos && name.ends_with("-held")) {
      return true;
    }
  }
  return false;
}

// Home A holds the store for 7 seconds while the claim of its first block
// is flushed; home B comes meanwhile and must not hand out what A claimed.
TEST(SharedSerialStoreTest, ARunWaitsForAStoreHeldThroughASlowFlush) {
  TESSLINE_REQUIRE_TOOL("strace");
  ScopedTempDir scratch;
  const std::string netmail = scratch.Path("netmail");
  fs::create_directory(netmail);
  ScopedTempDir homeA;
  ScopedTempDir homeB;
  MakeHome(homeA, netmail);
  MakeHome(homeB, netmail);

  ChildProcess runA;
  ASSERT_EQ(runA.Start("strace",
                       {"-f", "-o", "/dev/null", "-P", netmail, "-e",
                        "trace=syncfs,fsync,fdatasync", "-e",
                        "inject=syncfs,fsync,fdatasync:delay_exit=7000000:"
                        "when=1",
                        TESSLIN_EXE},
                       {"TESSLIN=" + homeA.path(), NoLeakCheckUnderTrace()},
                       homeA.path(), homeA.Path("run.out")),
            0);
  int exitCode = -1;
  while (!StoreHeld(netmail)) {
    ASSERT_FALSE(runA.WaitFor(10, &exitCode))
        << "A ended before it held the store: "
        << homeA.ReadFile("TESSLIN.LOG");
  }
  const CommandResult runB =
      RunCommand(homeB.path(), {"TESSLIN=" + homeB.path()}, TESSLIN_EXE, {});
  EXPECT_EQ(runB.exitCode, 0) << runB.output;
  EXPECT_EQ(runA.Wait(), 0) << homeA.ReadFile("run.out");

  const Strings serials = Serials(scratch);
  EXPECT_EQ(serials.size(), 6u);
  EXPECT_EQ(std::set<std::string>(serials.begin(), serials.end()).size(),
            serials.size())
      << testing::PrintToString(serials);
  for (const ScopedTempDir* home : {&homeA, &homeB}) {
    EXPECT_EQ(home->ReadFile("TESSLIN.LOG").find("serials follow the clock"),
              std::string::npos)
        << home->ReadFile("TESSLIN.LOG");
  }
}

}  // namespace
}  // namespace tess::e2e
