/*
 * Pins how door numbers are read, the cases that give 0 included.
 */
#include "door/number.h"

#include <gtest/gtest.h>

namespace zw::door {
namespace {

TEST(DoorNumbers, DecimalOrDollarHexElseZero) {
  struct Case {
    const char* Text;
    int64_t Value;
  } cases[] = {
      {"12", 12}, {"   12", 12}, {"12 ", 0}, {"-5", -5}, {"+7", 7},   {"$2F8", 0x2F8}, {"$2f8", 0x2F8},
      {"$", 0},   {"$G1", 0},    {"", 0},    {"1.5", 0}, {"0x10", 0}, {"-", 0},        {"4294967297", 4294967297}};
  for (const Case& c : cases) EXPECT_EQ(ParseDoorNumber(c.Text), c.Value) << c.Text;
  // 258 is 0x102, so a byte keeps 2; 4294967297 above shows that the parser itself doesn't cut at
  // 32 bits.
  EXPECT_EQ(static_cast<uint8_t>(ParseDoorNumber("258")), 2);  // low bits kept
}

}  // namespace
}  // namespace zw::door
