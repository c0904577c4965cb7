#include "msgarea/message_serial.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/temporary_name.h"
#include "testing/fake_env.h"
#include "testing/faulty_file_system.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"
#include "testing/test_platform.h"
#include "util/dates.h"
#include "util/net_address.h"

namespace tess {
namespace {

// 5 June 1998 14:03:07, the fake clock's reading.
constexpr uint32_t kClockSerial = 0x3577fa9b;
constexpr const char* kStoreName = "tesslin-2-240-5-0.ser";

class MessageSerialsTest : public ::testing::Test {
 protected:
  MessageSerialsTest() {
    EXPECT_EQ(MakeDirectory(dir_.Path("netmail")), 0);
    EXPECT_EQ(MakeDirectory(dir_.Path("home")), 0);
    EXPECT_EQ(MakeDirectory(dir_.Path("home2")), 0);
  }

  MessageSerials Serials(const std::string& home = "home/") {
    return MessageSerials(env_, netmail(), address_, dir_.Path(home));
  }
  std::string netmail() const { return dir_.Path("netmail/"); }

  // The serial the store holds, or nullopt when it holds none.
  std::optional<uint32_t> StoreSerial(const std::string& name = kStoreName) {
    const std::string text = dir_.ReadFile("netmail/" + name);
    if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") {
      return std::nullopt;
    }
    return SerialOfText(text.substr(0, text.size() - 2));
  }
  void WriteStore(const std::string& text) {
    dir_.WriteFile(std::string("netmail/") + kStoreName, text);
  }
  uint32_t Clock() { return ClockSecondsOf(env_.now); }

  // One run: `count` serials, then Finish; each added to *taken, which
  // must not hold it yet.
  void Run(MessageSerials serials, int count, std::set<uint32_t>* taken) {
    for (int i = 0; i < count; ++i) {
      const uint32_t serial = serials.Next();
      EXPECT_TRUE(taken->insert(serial).second) << SerialText(serial);
    }
    // A failed give-back is the notification's to tell.
    static_cast<void>(serials.Finish());
  }

  ScopedTempDir dir_;
  FakeEnv env_;
  NetAddress address_ = ParseNetAddress("2:240/5");
};

TEST(SerialTextTest, HexadecimalBothWays) {
  EXPECT_EQ(SerialText(0x15181), "15181");
  EXPECT_EQ(SerialText(0), "0");
  EXPECT_EQ(SerialText(0xffffffff), "ffffffff");
  struct Case {
    const char* text;
    std::optional<uint32_t> serial;
  };
  const Case cases[] = {
      {"15181", 0x15181},   {"FFFFFFFF", 0xffffffff},    {"0", 0},
      {"", std::nullopt},   {"123456789", std::nullopt}, {"12g", std::nullopt},
      {" 1", std::nullopt}, {"1 ", std::nullopt},        {"-1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SerialOfText(c.text), c.serial);
  }
}

TEST(SerialStoreNameTest, OneStorePerAddressPointIncluded) {
  EXPECT_EQ(SerialStoreName(ParseNetAddress("2:240/5")), kStoreName);
  EXPECT_EQ(SerialStoreName(ParseNetAddress("65535:65535/65535.65535")),
            "tesslin-65535-65535-65535-65535.ser");
  EXPECT_NE(SerialStoreName(ParseNetAddress("2:240/5.1")),
            SerialStoreName(ParseNetAddress("2:240/51")));
}

TEST_F(MessageSerialsTest, TheFirstSerialIsTheClockInWholeSeconds) {
  // The hundredths change nothing.
  for (int hundredths : {0, 50}) {
    SCOPED_TRACE(hundredths);
    ScopedTempDir netmail;
    env_.now = LocalTime{1970, 1, 2, 0, 0, 1, hundredths};
    MessageSerials serials(env_, netmail.path(), address_, dir_.Path("home/"));
    EXPECT_EQ(SerialText(serials.Next()), "15181");
    // Claimed before it is handed out.
    EXPECT_EQ(netmail.ReadFile(kStoreName),
              SerialText(0x15181 + kSerialsReserved - 1) + "\r\n");
    EXPECT_EQ(serials.Finish(), 0);
    EXPECT_EQ(netmail.ReadFile(kStoreName), "15181\r\n");
  }
}

TEST_F(MessageSerialsTest, SerialsNeverRepeatWithinARunOrAcrossRuns) {
  std::vector<uint32_t> taken;
  {
    MessageSerials serials = Serials();
    // Three replies in the same second count on from the clock.
    for (int i = 0; i < 3; ++i) taken.push_back(serials.Next());
    EXPECT_EQ(taken, (std::vector<uint32_t>{kClockSerial, kClockSerial + 1,
                                            kClockSerial + 2}));
    // Later in the run the clock leads again.
    env_.now.hour = 15;
    taken.push_back(serials.Next());
    EXPECT_EQ(taken.back(), kClockSerial + 3600);
    EXPECT_EQ(serials.Finish(), 0);
  }
  // The next run, in the same second as the last serial and after the
  // clock was set back a day: above everything the first run used.
  for (int day : {5, 4}) {
    SCOPED_TRACE(day);
    env_.now.day = day;
    env_.now.second = 7;
    MessageSerials serials = Serials();
    const uint32_t next = serials.Next();
    EXPECT_EQ(next, taken.back() + 1);
    taken.push_back(next);
    EXPECT_EQ(serials.Finish(), 0);
  }
}

TEST_F(MessageSerialsTest, TheStoreAlwaysClaimsEverySerialHandedOut) {
  // A run killed at any point leaves a store at or above its last serial;
  // one write claims a whole block.
  MessageSerials serials = Serials();
  std::optional<uint32_t> previousClaim;
  int writes = 0;
  for (uint32_t i = 0; i < 2 * kSerialsReserved + 1; ++i) {
    const uint32_t serial = serials.Next();
    ASSERT_EQ(serial, kClockSerial + i);
    const std::optional<uint32_t> claim = StoreSerial();
    ASSERT_TRUE(claim.has_value());
    ASSERT_GE(*claim, serial);
    if (claim != previousClaim) ++writes;
    previousClaim = claim;
  }
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(serials.TakeError(), 0);
  EXPECT_TRUE(env_.sleeps.empty());
}

TEST_F(MessageSerialsTest, AFinishedRunLeavesTheClockAheadOfItsSerials) {
  // Runs minutes apart start at the clock, not at a claim ahead of it; a
  // store that is lost meanwhile or holds no serial then repeats nothing.
  struct Case {
    const char* name;
    int minutesLater;
    const char* storeAfter;  // nullptr: removed
  };
  const Case cases[] = {
      {"minutes apart", 3, ""},
      {"store lost at once", 0, nullptr},
      {"store emptied at once", 0, "\r\n"},
      {"store damaged at once", 0, "garbage\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env_.now = {1998, 6, 5, 14, 3, 7, 0};
    static_cast<void>(RemoveFile(netmail() + kStoreName));
    std::set<uint32_t> taken;
    Run(Serials(), 3, &taken);
    EXPECT_GT(Clock(), *taken.rbegin());
    if (c.storeAfter == nullptr) {
      EXPECT_EQ(RemoveFile(netmail() + kStoreName), 0);
    } else if (*c.storeAfter != '\0') {
      WriteStore(c.storeAfter);
    }
    env_.now.minute += c.minutesLater;
    const uint32_t clock = Clock();
    MessageSerials next = Serials();
    EXPECT_EQ(next.Next(), clock);
    EXPECT_EQ(next.TakeError(), 0);
    EXPECT_EQ(next.Finish(), 0);
  }
}

TEST_F(MessageSerialsTest, AFailingStoreNeverRepeatsASerial) {
  // Every operation on the store's directory fails in turn, once or from
  // then on, in one run of three serials between normal runs: no serial
  // comes twice, and a run that lost its store says why.
  FaultyFileSystem faulty(FileSystem::Default());
  env_.fileSystem = &faulty;
  std::set<uint32_t> taken;
  Run(Serials(), 3, &taken);
  faulty.FailAt(0);
  Run(Serials(), 3, &taken);
  const size_t operations = faulty.operations().size();
  ASSERT_GT(operations, 8u);
  for (auto persistence : {FaultyFileSystem::Persistence::kOnce,
                           FaultyFileSystem::Persistence::kFromThenOn}) {
    for (size_t k = 1; k <= operations; ++k) {
      SCOPED_TRACE(std::to_string(k) +
                   (persistence == FaultyFileSystem::Persistence::kOnce
                        ? " once"
                        : " from then on"));
      faulty.FailAt(static_cast<int>(k), EACCES, persistence);
      Run(Serials(), 3, &taken);
      SCOPED_TRACE(faulty.failed());
      faulty.FailAt(0);
      Run(Serials(), 3, &taken);
    }
  }
  // Between each two runs no serial was left ahead of the clock.
  EXPECT_GT(Clock(), *taken.rbegin());
}

TEST_F(MessageSerialsTest, AnUnwritableStoreFollowsTheClockAndSaysWhy) {
  FaultyFileSystem faulty(FileSystem::Default());
  env_.fileSystem = &faulty;
  faulty.FailAt(1, EROFS, FaultyFileSystem::Persistence::kFromThenOn);
  std::set<uint32_t> taken;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    MessageSerials serials = Serials();
    const uint32_t first = serials.Next();
    EXPECT_EQ(serials.TakeError(), EROFS);
    EXPECT_EQ(serials.TakeError(), 0) << "told once";
    EXPECT_EQ(first, Clock());
    // One per second: the second waits for the clock.
    EXPECT_EQ(serials.Next(), first + 1);
    EXPECT_EQ(Clock(), first + 1);
    EXPECT_TRUE(taken.insert(first).second);
    EXPECT_TRUE(taken.insert(first + 1).second);
    EXPECT_EQ(serials.Finish(), 0);
  }
  EXPECT_FALSE(PathExists(netmail() + kStoreName));
}

TEST_F(MessageSerialsTest, AClockThatStandsStillHoldsNoRunForEver) {
  // With the store and without it, each wait ends after about as long as
  // the clock would have needed at most (a few seconds when finishing, a
  // reserved block's seconds for each serial that follows the clock).
  FaultyFileSystem faulty(FileSystem::Default());
  env_.fileSystem = &faulty;
  const LocalTime frozen = env_.now;
  env_.onSleep = [this, frozen] { env_.now = frozen; };
  for (bool storeWritable : {true, false}) {
    SCOPED_TRACE(storeWritable ? "store" : "clock only");
    faulty.FailAt(storeWritable ? 0 : 1, EROFS,
                  FaultyFileSystem::Persistence::kFromThenOn);
    env_.sleeps.clear();
    std::set<uint32_t> taken;
    Run(Serials(), 3, &taken);
    int slept = 0;
    for (int pause : env_.sleeps) slept += pause;
    EXPECT_GT(slept, 0);
    EXPECT_LE(slept,
              storeWritable ? 10 * 1000 : 3 * (kSerialsReserved + 2) * 1000);
  }
}

TEST_F(MessageSerialsTest, TwoHomesOfOneAddressShareTheStore) {
  // Interleaved in the same second, both before and after either finished.
  std::set<uint32_t> taken;
  MessageSerials first = Serials("home/");
  MessageSerials second = Serials("home2/");
  const auto take = [&taken](MessageSerials& serials) {
    const uint32_t serial = serials.Next();
    EXPECT_TRUE(taken.insert(serial).second) << SerialText(serial);
  };
  take(first);
  take(second);
  take(first);
  take(second);
  EXPECT_EQ(first.Finish(), 0);
  take(second);
  EXPECT_EQ(second.Finish(), 0);
  Run(Serials("home/"), 2, &taken);
  EXPECT_EQ(first.TakeError(), 0);
  EXPECT_EQ(second.TakeError(), 0);
  // Another address has a store of its own.
  MessageSerials other(env_, netmail(), ParseNetAddress("2:240/5.1"),
                       dir_.Path("home2/"));
  EXPECT_EQ(other.Next(), Clock());
  EXPECT_EQ(other.Finish(), 0);
  EXPECT_TRUE(PathExists(netmail() + "tesslin-2-240-5-1.ser"));
}

TEST_F(MessageSerialsTest, TheCountStartsOverAfterTheLastSerial) {
  // Past ffffffff comes 0, claimed like any other serial, and the runs after
  // it go on from there.
  env_.now = {1970, 1, 1, 0, 0, 0, 0};
  WriteStore("ffffffff\r\n");
  MessageSerials serials = Serials();
  EXPECT_EQ(serials.Next(), 0u);
  EXPECT_EQ(StoreSerial(), kSerialsReserved - 1);
  EXPECT_EQ(serials.Next(), 1u);
  EXPECT_EQ(serials.Finish(), 0);
  EXPECT_EQ(StoreSerial(), 1u);
  MessageSerials later = Serials();
  EXPECT_EQ(later.Next(), 2u);
  EXPECT_EQ(later.Finish(), 0);
}

TEST_F(MessageSerialsTest, ASerialFileOfAnEarlierVersionIsAFloor) {
  // Read once, the higher count wins, and it goes once the store is above
  // it; another letter case is the same file.
  struct Case {
    const char* oldName;
    const char* oldSerial;
    const char* store;
    uint32_t first;
  };
  const Case cases[] = {
      {"TESSLIN.SER", "3577fb00", nullptr, 0x3577fb01},
      {"tesslin.ser", "3577fb00", "3577fc00", 0x3577fc01},
      {"TESSLIN.SER", "3577fa00", "3577fb00", 0x3577fb01},
      {"TESSLIN.SER", "garbage", nullptr, kClockSerial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.oldName) + " " + c.oldSerial);
    static_cast<void>(RemoveFile(netmail() + kStoreName));
    if (c.store != nullptr) WriteStore(std::string(c.store) + "\r\n");
    dir_.WriteFile(std::string("home/") + c.oldName,
                   std::string(c.oldSerial) + "\r\n");
    MessageSerials serials = Serials();
    EXPECT_EQ(serials.Next(), c.first);
    EXPECT_FALSE(PathExists(dir_.Path("home/") + c.oldName));
    EXPECT_EQ(serials.Finish(), 0);
  }
}

TEST_F(MessageSerialsTest, AStoreOfAnotherLetterCaseIsTheSameStore) {
  TESSLINE_POSIX_ONLY(PosixNeed::kCaseSensitive);
  dir_.WriteFile("netmail/TESSLIN-2-240-5-0.SER", "3577FFFF\r\n");
  MessageSerials serials = Serials();
  EXPECT_EQ(serials.Next(), 0x35780000u);
  EXPECT_FALSE(PathExists(netmail() + kStoreName));
  EXPECT_EQ(StoreSerial("TESSLIN-2-240-5-0.SER"),
            0x35780000u + kSerialsReserved - 1);
  EXPECT_EQ(serials.Finish(), 0);
}

TEST_F(MessageSerialsTest, NamesThatOnlyBeginAsTheStoreAreLeftAlone) {
  // Neither the store nor a held one: a new store is made beside them.
  const std::string lookalikes[] = {std::string(kStoreName) + ".bak",
                                    std::string(kStoreName) + "x",
                                    std::string(kStoreName) + ".tesslin"};
  for (const std::string& name : lookalikes) {
    dir_.WriteFile("netmail/" + name, "3577fc00\r\n");
  }
  MessageSerials serials = Serials();
  const uint32_t serial = serials.Next();
  EXPECT_EQ(serial, Clock());
  EXPECT_EQ(serials.TakeError(), 0);
  EXPECT_TRUE(env_.sleeps.empty());
  EXPECT_EQ(serials.Finish(), 0);
  EXPECT_EQ(StoreSerial(), serial);
  for (const std::string& name : lookalikes) {
    SCOPED_TRACE(name);
    EXPECT_EQ(dir_.ReadFile("netmail/" + name), "3577fc00\r\n");
  }
}

TEST_F(MessageSerialsTest, AStoreHeldByAKilledRunIsTakenOver) {
  TESSLINE_POSIX_ONLY(PosixNeed::kShell);
  // A process of this host that has ended, as a killed run has.
  ChildProcess child;
  ASSERT_EQ(child.Start("/bin/sleep", {"5"}, {}, dir_.path(), "/dev/null"), 0);
  const std::string deadPrefix = ".tesslin-" + HostTag(HostName()) + "-" +
                                 std::to_string(child.id()) + "-" +
                                 ProcessStartMark(child.id()) + "-";
  child.Kill();
  child.Wait();
  // Its claim is the store; a second held store of the same dead run counts
  // as held by another run only once it has been taken over.
  dir_.WriteFile("netmail/" + std::string(kStoreName) + deadPrefix + "held",
                 "3577fc00\r\n");
  MessageSerials serials = Serials();
  EXPECT_EQ(serials.Next(), 0x3577fc01u);
  EXPECT_EQ(serials.TakeError(), 0);
  EXPECT_TRUE(env_.sleeps.empty());
  EXPECT_EQ(serials.Finish(), 0);
  EXPECT_EQ(StoreSerial(), 0x3577fc01u);
  EXPECT_EQ(FindMatching(netmail() + "*").size(), 1u);
}

TEST_F(MessageSerialsTest, AStoreHeldByALiveRunIsWaitedForUntilItComesBack) {
  // Held on another host, whose processes cannot be judged, while its
  // claim is flushed to a slow disk: the run waits and goes on above that
  // claim.  A holder that keeps it beyond the run's patience puts the run
  // on the clock.
  const std::string held =
      "netmail/" + std::string(kStoreName) + ".tesslin-00000000-1-1-held";
  for (const int holdSeconds : {7, 45, 1000}) {
    for (const int patience : {kHeldStoreWaitSeconds, 300}) {
      SCOPED_TRACE(std::to_string(holdSeconds) + " s held, patience " +
                   std::to_string(patience));
      dir_.WriteFile(held, "3577fc00\r\n");
      static_cast<void>(RemoveFile(netmail() + kStoreName));
      int waited = 0;
      env_.onSleep = [&] {
        waited += env_.sleeps.back();
        if (waited == holdSeconds * 1000) {
          ASSERT_EQ(RenameFile(dir_.Path(held), netmail() + kStoreName), 0);
        }
      };
      MessageSerials serials(env_, netmail(), address_, dir_.Path("home/"),
                             patience);
      const uint32_t serial = serials.Next();
      if (holdSeconds <= patience) {
        EXPECT_EQ(serials.TakeError(), 0);
        EXPECT_EQ(serial, 0x3577fc01u);
        EXPECT_EQ(waited, holdSeconds * 1000);
      } else {
        EXPECT_EQ(serials.TakeError(), EBUSY);
        EXPECT_GE(waited, patience * 1000);
        EXPECT_LE(waited, patience * 1000 + 1000);
      }
      EXPECT_EQ(serials.Finish(), 0);
      env_.onSleep = nullptr;
      static_cast<void>(RemoveFile(dir_.Path(held)));
    }
  }
}

// One set of serials serves every phase of a run.  Whatever of the store
// the first phase could not give back is still this run's: the next phase
// goes on in its claim and takes its store back without waiting for it.
TEST_F(MessageSerialsTest, ALaterPhaseGoesOnInTheClaimOfAnEarlierOne) {
  FaultyFileSystem faulty(FileSystem::Default());
  env_.fileSystem = &faulty;
  // The give-back's write, or its rename (the second, after the take).
  const std::pair<std::string, int> kFaults[] = {{"write ", 1},
                                                 {"rename-new ", 2}};
  for (const auto& [failing, operation] : kFaults) {
    SCOPED_TRACE(failing);
    faulty.CountOnly([failing = failing](const std::string& entry) {
      return entry.rfind(failing, 0) == 0;
    });
    MessageSerials serials = Serials();
    const uint32_t first = serials.Next();
    // The give-back of the first phase fails (a full disk, a rename).
    faulty.FailAt(operation, ENOSPC, FaultyFileSystem::Persistence::kOnce);
    EXPECT_EQ(serials.Finish(), ENOSPC);
    env_.sleeps.clear();
    EXPECT_EQ(serials.Next(), first + 1);
    EXPECT_EQ(serials.TakeError(), 0);
    EXPECT_EQ(serials.Finish(), 0);
    int slept = 0;
    for (int pause : env_.sleeps) slept += pause;
    EXPECT_LE(slept, 2000);
    EXPECT_EQ(StoreSerial(), first + 1);
    faulty.FailAt(0);
    env_.now.second += 5;
  }
}

TEST_F(MessageSerialsTest, TheClaimIsOnTheDiskBeforeItsName) {
  FaultyFileSystem faulty(FileSystem::Default());
  env_.fileSystem = &faulty;
  MessageSerials serials = Serials();
  static_cast<void>(serials.Next());
  const std::vector<std::string>& operations = faulty.operations();
  const auto at = [&operations](const std::string& start) {
    for (size_t i = 0; i < operations.size(); ++i) {
      if (operations[i].rfind(start, 0) == 0) return i;
    }
    return operations.size();
  };
  ASSERT_LT(at("flush " + netmail()), operations.size());
  EXPECT_LT(at("close " + netmail()), at("flush " + netmail()));
  EXPECT_LT(at("flush " + netmail()), at("rename "));
  EXPECT_EQ(serials.Finish(), 0);
}

}  // namespace
}  // namespace tess
