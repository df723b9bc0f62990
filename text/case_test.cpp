/*
 * Checks both overloads of UpperCase, on sample text and then on each of the 256 byte values.
 */
#include "text/case.h"

#include <gtest/gtest.h>

namespace zw::text {
namespace {

TEST(Case, UpperCaseTouchesOnlyAToZ) {
  EXPECT_EQ(UpperCase("abc xyz \x82\x84{}"), "ABC XYZ \x82\x84{}");
  // The length is given because the literal alone would end at its NUL.
  EXPECT_EQ(UpperCase(std::string("a\0b", 3)), std::string("A\0B", 3));
}

TEST(Case, EveryByteButAToZStays) {
  // An int counter, since a uint8_t would wrap to 0 before reaching 256.
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<uint8_t>(b);
    uint8_t expected = b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 32) : byte;
    EXPECT_EQ(UpperCase(byte), expected) << b;
    EXPECT_EQ(UpperCase(std::string(1, static_cast<char>(byte))), std::string(1, static_cast<char>(expected))) << b;
  }
}

}  // namespace
}  // namespace zw::text
