/*
 * Checks which bytes Printable replaces and which it keeps.
 */
#include "text/printable.h"

#include <gtest/gtest.h>

namespace zw::text {
namespace {

TEST(Printable, ControlBytesBecomePoints) {
  EXPECT_EQ(Printable("\x1b[2Jx\x7f\t\r\n"), ".[2Jx....");
  // The count of 3 keeps the NUL and the b after it.
  EXPECT_EQ(Printable(std::string("a\0b", 3)), "a.b");
  const std::string clean = "J\x94rg ~ \x80\xff";
  EXPECT_EQ(Printable(clean), clean);
}

}  // namespace
}  // namespace zw::text
