#include "platform/screen/keyboard.h"

#include <gtest/gtest.h>

namespace zw::platform {
namespace {

std::string Decode(const std::string& bytes, bool timeout = true) {
  KeyDecoder d;
  for (char c : bytes) d.Feed(static_cast<uint8_t>(c));
  if (timeout) d.Timeout();
  std::string keys;
  while (d.HasKey()) keys += static_cast<char>(d.TakeKey());
  return keys;
}

std::string Ext(uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

TEST(KeyDecoder, TerminalSequencesBecomePcKeys) {
  struct Case {
    std::string Bytes, Keys;
  } cases[] = {
      {"\x1b[A", Ext(72)},
      {"\x1b[B", Ext(80)},
      {"\x1b[C", Ext(77)},
      {"\x1b[D", Ext(75)},
      {"\x1bOA", Ext(72)},
      {"\x1b[H", Ext(71)},
      {"\x1b[F", Ext(79)},
      {"\x1b[1~", Ext(71)},
      {"\x1b[4~", Ext(79)},
      {"\x1b[5~", Ext(73)},
      {"\x1b[6~", Ext(81)},
      {"\x1b[2~", Ext(82)},
      {"\x1b[3~", Ext(83)},
      {"\x1bOP", Ext(59)},
      {"\x1b[15~", Ext(63)},
      {"\x1b[21~", Ext(68)},
      {"\x1b[[A", Ext(59)},
      {"\x1b[1;5C", Ext(77)},
      {"\x1b", "\x1b"},
      {"\x1b\x1b", "\x1b\x1b"},
      {"\x1b[99~", ""},
      {"\x1b[Z", ""},
      {"\x7f", "\b"},
      {"a\rb", "a\rb"},
      {"\x03\x13", "\x03\x13"},
      {"\xc3\xa9", "\x82"},
      {"\xe2\x96\x88", "\xdb"},
      {"\xe2\x82\xac", ""},
      {"\xc3", ""},
      {"\x1b[A\x1b[B", Ext(72) + Ext(80)},
      {"\x1b[99999999999~", ""},
      {"\x1b[4294967299~", ""},
      {"\x1b[00000000000000000000003~", Ext(83)},
      {"\xc0\x80"
       "a",
       "a"},
      {"\xe0\x81\x9b[A", "[A"},
      {"\x1bOB", Ext(80)},
      {"\x1bOC", Ext(77)},
      {"\x1bOD", Ext(75)},
      {"\x1bOH", Ext(71)},
      {"\x1bOF", Ext(79)},
      {"\x1bOS", Ext(62)},
      {"\x1bOM", "\r"},
      {"\x1bOZ", ""},
      {"\x1b[M", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.Bytes), c.Keys) << testing::PrintToString(c.Bytes);
}

TEST(KeyDecoder, ALoneEscapeWaitsForTheEscapeTime) {
  KeyDecoder d;
  d.Feed(27);
  EXPECT_FALSE(d.HasKey());
  EXPECT_TRUE(d.partial());
  d.Timeout();
  ASSERT_TRUE(d.HasKey());
  EXPECT_EQ(d.TakeKey(), 27);
}

}  // namespace
}  // namespace zw::platform
