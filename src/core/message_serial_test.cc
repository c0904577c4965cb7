#include "core/message_serial.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake_env.h"
#include "platform/file_system.h"
#include "platform/scoped_temp_dir.h"
#include "platform/test_files.h"
#include "platform/test_platform.h"

namespace tess {
namespace {

// 5 June 1998 14:03:07, the fake clock's reading.
constexpr uint32_t kClockSerial = 0x3577fa9b;

class MessageSerialsTest : public ::testing::Test {
 protected:
  // The serial the file claims, or nullopt when it has none.
  std::optional<uint32_t> FileSerial(const std::string& name = "TESSLIN.SER") {
    const std::string text = home_.ReadFile(name);
    if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") {
      return std::nullopt;
    }
    return SerialOfText(text.substr(0, text.size() - 2));
  }

  ScopedTempDir home_;
  FakeEnv env_;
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

TEST_F(MessageSerialsTest, TheFirstSerialIsTheClockInWholeSeconds) {
  // The hundredths change nothing.
  for (int hundredths : {0, 50}) {
    SCOPED_TRACE(hundredths);
    ScopedTempDir home;
    env_.now = LocalTime{1970, 1, 2, 0, 0, 1, hundredths};
    MessageSerials serials(env_, home.path());
    EXPECT_EQ(SerialText(serials.Next()), "15181");
    EXPECT_EQ(home.ReadFile("TESSLIN.SER"),
              SerialText(0x15181 + kSerialsReserved - 1) + "\r\n");
  }
  EXPECT_TRUE(env_.sleeps.empty());
}

TEST_F(MessageSerialsTest, SerialsNeverRepeatWithinARunOrAcrossRuns) {
  std::vector<uint32_t> taken;
  {
    MessageSerials serials(env_, home_.path());
    // Three replies in the same second count on from the clock.
    for (int i = 0; i < 3; ++i) taken.push_back(serials.Next());
    EXPECT_EQ(taken, (std::vector<uint32_t>{kClockSerial, kClockSerial + 1,
                                            kClockSerial + 2}));
    // Later in the run the clock leads again.
    env_.now.hour = 15;
    taken.push_back(serials.Next());
    EXPECT_EQ(taken.back(), kClockSerial + 3600);
  }
  // The next run, in the same second as the last serial and after the clock
  // was set back a day: above everything the first run may have used.
  for (int day : {5, 4}) {
    SCOPED_TRACE(day);
    env_.now.day = day;
    const std::optional<uint32_t> claimed = FileSerial();
    ASSERT_TRUE(claimed.has_value());
    MessageSerials serials(env_, home_.path());
    const uint32_t next = serials.Next();
    EXPECT_EQ(next, *claimed + 1);
    taken.push_back(next);
  }
  EXPECT_TRUE(env_.sleeps.empty());
}

TEST_F(MessageSerialsTest, TheFileAlwaysClaimsEverySerialHandedOut) {
  // A run killed at any point leaves a file at or above its last serial;
  // one write claims a whole block.
  MessageSerials serials(env_, home_.path());
  std::optional<uint32_t> previousClaim;
  int writes = 0;
  for (uint32_t i = 0; i < 2 * kSerialsReserved + 1; ++i) {
    const uint32_t serial = serials.Next();
    ASSERT_EQ(serial, kClockSerial + i);
    const std::optional<uint32_t> claim = FileSerial();
    ASSERT_TRUE(claim.has_value());
    ASSERT_GE(*claim, serial);
    if (claim != previousClaim) ++writes;
    previousClaim = claim;
  }
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(serials.TakeError(), 0);
}

TEST_F(MessageSerialsTest, AFileOfAnotherLetterCaseIsTheSameFile) {
  TESSLINE_POSIX_ONLY(PosixNeed::kCaseSensitive);
  home_.WriteFile("tesslin.ser", "3577FFFF\r\n");
  MessageSerials serials(env_, home_.path());
  EXPECT_EQ(serials.Next(), 0x35780000u);
  EXPECT_FALSE(PathExists(home_.Path("TESSLIN.SER")));
  EXPECT_EQ(FileSerial("tesslin.ser"), 0x35780000u + kSerialsReserved - 1);
}

TEST_F(MessageSerialsTest, AnUnreadableFileOrHomeLeavesTheClock) {
  // A file whose line is no serial counts as absent; a home directory that
  // cannot be written still gives serials and tells why it kept none.
  home_.WriteFile("TESSLIN.SER", "garbage\r\n");
  MessageSerials fromGarbage(env_, home_.path());
  EXPECT_EQ(fromGarbage.Next(), kClockSerial);
  EXPECT_EQ(FileSerial(), kClockSerial + kSerialsReserved - 1);

  MessageSerials homeless(env_, home_.Path("missing/"));
  EXPECT_EQ(homeless.Next(), kClockSerial);
  EXPECT_EQ(homeless.Next(), kClockSerial + 1);
  EXPECT_EQ(homeless.TakeError(), ENOENT);
}

}  // namespace
}  // namespace tess
