/*
 * Checks that advancing a clock set by hand carries through the day, month, year and weekday.
 */
#include "platform/os/clock.h"

#include <gtest/gtest.h>

namespace zw::platform {
namespace {

TEST(FakeClock, RunsPastMidnightIntoTheNextMonthAndYear) {
  // 30 seconds before midnight, so 45 seconds more end at 00:00:15. The weekday goes in as 0, yet
  // 4 is expected.
  FakeClock clock(DateTime{2026, 12, 31, 0, 23, 59, 30, 0});
  EXPECT_EQ(clock.Now().dayOfWeek, 4);  // a Thursday
  clock.Advance(45000);
  DateTime t = clock.Now();
  EXPECT_EQ(t.year, 2027);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 15);
  EXPECT_EQ(t.dayOfWeek, 5);
  FakeClock leap(DateTime{2028, 2, 28, 0, 12, 0, 0, 0});
  leap.Advance(86400000);
  EXPECT_EQ(leap.Now().day, 29);
}

}  // namespace
}  // namespace zw::platform
