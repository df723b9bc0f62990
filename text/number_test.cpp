/*
 * Pins down number parsing, rounding and hexadecimal output at their edges, with tables and single
 * checks.
 */
#include "text/number.h"

#include <gtest/gtest.h>

namespace zw::text {
namespace {

TEST(Number, ParseNumberIsLenient) {
  struct Case {
    const char* Text;
    double Value;
  } cases[] = {
      {"GUESSES=7", 7},  {"x-3", -3},     {".5", 0.5},    {"-.25", -0.25},
      {"12.5.3", 12.53}, {"COUNTALL", 0}, {"", 0},        {"SYSOPSEC 99.6", 99.6},
      {"a-b5", 5},       {"--7", -7},     {"5-", 5},      {"1234567890123", 123456789012},
      {"7 8", 7},        {"x.", 0},       {"12,3 X", 12},
  };
  // A minus counts just before the number, so "a-b5" gives 5; a second point is skipped, so
  // "12.5.3" gives 12.53; a thirteenth digit is dropped without scaling.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseNumber(c.Text), c.Value) << c.Text;
}

TEST(Number, RoundingIsHalfAwayFromZeroWithin16Bits) {
  EXPECT_EQ(RoundToInt16(99.6), 100);
  EXPECT_EQ(RoundToInt16(2.5), 3);
  EXPECT_EQ(RoundToInt16(-2.5), -3);
  EXPECT_EQ(RoundToInt16(-0.4), 0);
  // Out-of-range values stop at the nearer limit instead of wrapping.
  EXPECT_EQ(RoundToInt16(1e12), 32767);
  EXPECT_EQ(RoundToInt16(-1e12), -32768);
}

TEST(Number, WordToHexIsFourDigits) {
  EXPECT_EQ(WordToHex(0), "0000");
  EXPECT_EQ(WordToHex(0x3F8), "03F8");
  EXPECT_EQ(WordToHex(65535), "FFFF");
}

}  // namespace
}  // namespace zw::text
