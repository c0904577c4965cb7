/*
 * Runs NewestNodelist against real nodelist files in a temporary directory and checks the file
 * chosen, the completeness flag and the warnings in the log. The fixture writes lists whose header
 * CRC belongs to the full body while the body itself may be cut, which imitates a broken transfer.
 * Files and log last for a whole test, so table rows overwrite the files of the row before and
 * NewWarnings() skips what earlier rows logged. A NewestNodelist reads once, which is why each row
 * makes its own.
 */
#include "nodelist/newest_nodelist.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "context/context.h"
#include "context/log.h"
#include "context/log_test_support.h"
#include "context/settings.h"
#include "listfile/list_crc.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

class NewestNodelistTest : public ::testing::Test {
 protected:
  NewestNodelistTest()
      : log(env, dir.Path("TESSLIN.LOG"), "V1.27 DOS"),
        context{settings, env, log} {
    // Set after the context is built, which works because the context refers to `settings` and
    // holds no copy; LogsInGerman changes the language in the same way.
    settings.nodelistName = dir.Path("NODELIST");
  }

  // A nodelist of `day` whose header carries the CRC of `body`, of which
  // only the first `keep` bytes are written.
  void WriteNodelist(const std::string& day,
                     std::initializer_list<std::string_view> body,
                     size_t keep = std::string::npos) {
    std::string text;
    for (std::string_view line : body) {
      text += line;
      text += "\r\n";
    }
    // The CRC is taken over the full text before `keep` shortens it, so any real cut leaves a
    // header that disagrees with its body. The header line itself stays whole even with keep 0.
    const std::string whole = ";A Testnet Nodelist -- Day number " + day +
                              " : " + std::to_string(UpdateListCrc(0, text)) +
                              "\r\n" + text.substr(0, keep);
    dir.WriteFile("NODELIST." + day, whole);
  }
  // The "! " lines logged since the last call.
  std::vector<std::string> NewWarnings() {
    std::vector<std::string> warnings;
    for (const std::string& entry : ReadLogEntries(log.path())) {
      if (entry.starts_with("! ")) warnings.push_back(entry.substr(2));
    }
    // The log is read from its start each time, so the warnings already returned are dropped from
    // the front. The counter grows by what is left after that, which keeps it equal to the total
    // seen.
    warnings.erase(warnings.begin(), warnings.begin() + warningsSeen);
    warningsSeen += warnings.size();
    return warnings;
  }

  // The order of these members matters: they are initialised as declared, and `log` needs `dir`
  // and `env`, while `context` needs `settings`, `env` and `log`.
  ScopedTempDir dir;
  FakeEnv env;
  Settings settings;
  Log log;
  const Context context;
  size_t warningsSeen = 0;
};

TEST_F(NewestNodelistTest, IsReadOnceAndThenShared) {
  // Day 003 has the lower number and is written first, yet it must be chosen over day 362: the
  // order of the files is not a plain comparison of day numbers.
  dir.WriteFile("NODELIST.003",
                "Zone,2,Z,X,Y,0\r\nHost,240,N,X,Y,0\r\n,1,A,X,Y,0\r\n");
  dir.WriteFile("NODELIST.362", "Zone,2,Z,X,Y,0\r\n");
  NewestNodelist nodelist(context);
  EXPECT_EQ(nodelist.path(), "");
  const NodelistIndex* index = nullptr;
  ASSERT_EQ(nodelist.Index(&index), 0);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(nodelist.path(), dir.Path("NODELIST.003"));
  // Gone from the disk, it is still the run's nodelist.
  ASSERT_EQ(RemoveFile(dir.Path("NODELIST.003")), 0);
  const NodelistIndex* again = nullptr;
  EXPECT_EQ(nodelist.Index(&again), 0);
  // The same pointer shows that the index was kept and not built a second time.
  EXPECT_EQ(again, index);
  // The address is zone 2, net 240, node 1, point 0; zone and net come from the Zone and Host
  // lines above the entry, whose text is returned without its line end.
  ASSERT_NE(index->FindEntry({2, 240, 1, 0}), nullptr);
  EXPECT_EQ(*index->FindEntry({2, 240, 1, 0}), ",1,A,X,Y,0");
}

TEST_F(NewestNodelistTest, NoneGivesENOENTEveryTime) {
  NewestNodelist nodelist(context);
  const NodelistIndex* index = nullptr;
  EXPECT_EQ(nodelist.Index(&index), ENOENT);
  EXPECT_EQ(index, nullptr);
  // A nodelist that turns up after the first call must not change the answer, so that one run does
  // not work with two different views.
  dir.WriteFile("NODELIST.001", "Zone,2,Z,X,Y,0\r\n");
  EXPECT_EQ(nodelist.Index(&index), ENOENT);
  EXPECT_EQ(index, nullptr);
}

// The newest of three bosses' nodelists, cut short in every way a failed
// transfer or a tool still writing leaves it.
TEST_F(NewestNodelistTest, ACutNodelistGivesWayToAnOlderOneThatMatches) {
  const auto writeNewest = [this](size_t keep) {
    WriteNodelist("010",
                  {"Zone,2,Z,X,Y,0", "Host,240,N,X,Y,0", ",1,A,X,Y,0",
                   ",2,B,X,Y,0", ",3,C,X,Y,0"},
                  keep);
  };
  struct Case {
    const char* name;
    size_t keep;  // bytes of the newest one's body
    bool olderMatches;
    std::string expected;  // the file used
    bool complete;
    std::string warning;
  };
  const std::string newest = dir.Path("NODELIST.010");
  const std::string older = dir.Path("NODELIST.003");
  // With their line ends the first two lines take 16 and 18 bytes, so a cut at 40 leaves six bytes
  // of the third, ",1,A,X". That stub is still found as node 1 when the cut list has to be used.
  // With keep 0 the body is empty, and its sum does not match the header either.
  const std::vector<Case> cases = {
      {"whole", std::string::npos, true, "NODELIST.010", true, ""},
      {"cut inside an entry", 40, true, "NODELIST.003", true,
       "Nodelist " + newest +
           ": CRC does not match (cut short?), passed over for " + older + "."},
      {"header only", 0, true, "NODELIST.003", true,
       "Nodelist " + newest +
           ": CRC does not match (cut short?), passed over for " + older + "."},
      {"cut, no older one matches", 40, false, "NODELIST.010", false,
       "Nodelist " + newest +
           ": CRC does not match (cut short?) and no older nodelist matches; "
           "used, but a system it does not list is not taken as gone."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeNewest(c.keep);
    // Older still: a hand-made one, never taken for a cut one.
    dir.WriteFile("NODELIST.001", "Zone,2,Z,X,Y,0\r\nHost,240,N,X,Y,0\r\n");
    if (c.olderMatches) {
      WriteNodelist("003", {"Zone,2,Z,X,Y,0", "Host,240,N,X,Y,0", ",1,A,X,Y,0",
                            ",2,B,X,Y,0"});
    } else {
      // 20 bytes end behind "Host" in the second line, so this file fails its CRC too. Day 001 has
      // no CRC and may not step in, which leaves the cut newest list.
      WriteNodelist("003", {"Zone,2,Z,X,Y,0", "Host,240,N,X,Y,0"}, 20);
    }
    NewestNodelist nodelist(context);
    const NodelistIndex* index = nullptr;
    ASSERT_EQ(nodelist.Index(&index), 0);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(nodelist.path(), dir.Path(c.expected));
    EXPECT_EQ(nodelist.complete(), c.complete);
    EXPECT_EQ(NewWarnings(), c.warning.empty()
                                 ? std::vector<std::string>{}
                                 : std::vector<std::string>{c.warning});
    // Bosses are looked up in the list used, even in a cut one.
    EXPECT_NE(index->FindEntry({2, 240, 1, 0}), nullptr);
  }
}

TEST_F(NewestNodelistTest, AHandMadeNodelistIsUsedAsItIs) {
  struct Case {
    const char* name;
    std::string text;
    bool complete;
    size_t warnings;
  };
  // None of these headers carries a CRC, so the single warning of the last two rows comes from the
  // check for an empty list.
  const std::vector<Case> cases = {
      {"no CRC in the header",
       ";A Testnet Nodelist -- Day number 010\r\nZone,2,Z,X,Y,0\r\n", true, 0},
      {"no header", "Zone,2,Z,X,Y,0\n", true, 0},
      // Everybody would seem gone.
      {"listing nobody", ";A Testnet Nodelist\r\n;S nothing yet\r\n", false, 1},
      {"empty", "", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.WriteFile("NODELIST.010", c.text);
    NewestNodelist nodelist(context);
    const NodelistIndex* index = nullptr;
    ASSERT_EQ(nodelist.Index(&index), 0);
    EXPECT_EQ(nodelist.complete(), c.complete);
    EXPECT_EQ(NewWarnings().size(), c.warnings);
  }
}

TEST_F(NewestNodelistTest, LogsInGerman) {
  settings.language = Language::kGerman;
  // Four bytes leave just "Zone", and there is no older file to turn to. Exactly one warning is
  // expected, because a list already incomplete is not also reported as listing nobody.
  WriteNodelist("010", {"Zone,2,Z,X,Y,0"}, 4);
  NewestNodelist nodelist(context);
  const NodelistIndex* index = nullptr;
  ASSERT_EQ(nodelist.Index(&index), 0);
  EXPECT_EQ(NewWarnings(), std::vector<std::string>{
                               "Nodeliste " + dir.Path("NODELIST.010") +
                               ": CRC stimmt nicht (abgeschnitten?) und keine "
                               "aeltere Nodeliste stimmt; benutzt, aber wer "
                               "darin fehlt, gilt nicht als weg."});
}

}  // namespace
}  // namespace tess
