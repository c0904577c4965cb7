/*
 * Checks packing and both texts against literal values, including odd seconds, a leap day, the
 * first packed year and the all-zero time.
 */
#include "msgarea/packed_date_time.h"

#include <gtest/gtest.h>

#include "testing/fake_env.h"

namespace tess {
namespace {

TEST(PackedDateTimeTest, TextsOfKnownDates) {
  struct Case {
    LocalTime time;
    uint32_t packed;
    const char* date;
    const char* clock;
  };
  // First row: 19 * 512 + 12 * 32 + 31 = 0x279F, and 23 * 2048 + 59 * 32 + 29 = 0xBF7D; second 59
  // is halved to 29 and reads back as 58.
  const Case cases[] = {
      {{1999, 12, 31, 23, 59, 59, 99}, 0x279FBF7D, "12-31-99", "23:59:58"},
      {{2005, 1, 5, 0, 0, 0, 0}, 0x32250000, "01-05-05", "00:00:00"},
      {{1999, 2, 3, 9, 5, 7, 0}, 0x264348A3, "02-03-99", "09:05:06"},
      {{1980, 1, 1, 12, 30, 10, 0}, 0x002163C5, "01-01-80", "12:30:10"},
      {{2000, 2, 29, 6, 7, 8, 0}, 0x285D30E4, "02-29-00", "06:07:08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(PackDateTime(c.time), c.packed);
    // The texts are made from the literal, so a packing error cannot disturb these two checks.
    EXPECT_EQ(PackedToDateText(c.packed), c.date);
    EXPECT_EQ(PackedToTimeText(c.packed), c.clock);
  }
}

TEST(PackedDateTimeTest, AnAllZeroDateTimePacksToTheStampOfEveryMessage) {
  EXPECT_EQ(PackDateTime(LocalTime{}), kZeroPackedDateTime);
  EXPECT_EQ(kZeroPackedDateTime, 0x88000000u);
}

TEST(PackedDateTimeTest, TheClockIsReadInPackedForm) {
  FakeEnv env;
  env.now = {1999, 2, 3, 9, 5, 7, 42};
  EXPECT_EQ(PackedToTimeText(CurrentPackedDateTime(env)), "09:05:06");
  EXPECT_EQ(PackedToDateText(CurrentPackedDateTime(env)), "02-03-99");
}

}  // namespace
}  // namespace tess
