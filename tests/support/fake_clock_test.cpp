/*
 * Checks that advancing the fake clock carries over midnight into a new month, year and leap day.
 */
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

namespace zw::testing {
namespace {

TEST(FakeClock, RunsPastMidnightIntoTheNextMonthAndYear) {
  // The fourth field, the weekday, is given as 0; the clock works out its own, hence the 4 below.
  FakeClock clock(platform::DateTime{2026, 12, 31, 0, 23, 59, 30, 0});
  EXPECT_EQ(clock.Now().DayOfWeek, 4);  // a Thursday
  clock.Advance(45000);
  platform::DateTime t = clock.Now();
  EXPECT_EQ(t.Year, 2027);
  EXPECT_EQ(t.Month, 1);
  EXPECT_EQ(t.Day, 1);
  EXPECT_EQ(t.Hour, 0);
  EXPECT_EQ(t.Minute, 0);
  EXPECT_EQ(t.Second, 15);
  EXPECT_EQ(t.DayOfWeek, 5);
  FakeClock leap(platform::DateTime{2028, 2, 28, 0, 12, 0, 0, 0});
  leap.Advance(86400000);
  EXPECT_EQ(leap.Now().Day, 29);
}

}  // namespace
}  // namespace zw::testing
