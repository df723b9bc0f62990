/*
 * Feeds wire bytes to the telnet decoder and compares the data that comes out, then does the
 * reverse for the encoder.
 */
#include "platform/telnet.h"

#include <gtest/gtest.h>

namespace zw::platform {
namespace {
using namespace std::string_literals;

std::string Decode(std::string_view wire) {
  TelnetDecoder decoder;
  std::string out;
  decoder.Feed(wire, out);
  return out;
}

TEST(TelnetDecoderTest, TakesCommandsOutOfTheInput) {
  // The s suffix keeps a NUL inside a wire string, which would otherwise end there. Literals are
  // split after some escapes because a following a or b would be read as another hex digit.
  struct Case {
    std::string wire, data;
  } cases[] = {
      {"plain", "plain"},
      {"a\xff\xff" "b", "a\xff" "b"},                         // IAC IAC is 255
      {"\xff\xfb\x01x\xff\xfd\x03y\xff\xfc\x18\xff\xfe\x1fz", "xyz"},  // WILL, DO, WONT, DONT and their option
      {"\xff\xf1n\xff\xf9o", "no"},                              // NOP, GA
      {"\xff\xfa\x18\x00xterm\xff\xf0k"s, "k"},                   // a subnegotiation
      {"\xff\xfa\x1f\xff\xff\x00\x50\xff\xf0k"s, "k"},            // 255 inside one does not end it
      {"\xff\xfb\xff" "a", "a"},                                 // the option byte may be 255
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.wire), c.data) << c.wire;
}

// A CR that follows a CR is delivered and starts the rule afresh, so only the LF of CR CR LF is
// dropped.
TEST(TelnetDecoderTest, EnterArrivesAsOneCr) {
  struct Case {
    std::string wire, data;
  } cases[] = {
      {std::string("a\r\0b", 4), "a\rb"},
      {"a\r\nb", "a\rb"},
      {"a\rb", "a\rb"},
      {"\r\r\n", "\r\r"},
      {std::string("\n\0", 2), std::string("\n\0", 2)},  // only right after a CR
      {"\r\xff\xff\n", "\r\xff\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.wire), c.data);
}

TEST(TelnetDecoderTest, StateCarriesAcrossReads) {
  TelnetDecoder decoder;
  std::string out;
  // One byte a call, so both the three-byte command and the CR LF pair are cut at every possible
  // place.
  for (char c : std::string("a\xff\xfd\x01\r\nb")) decoder.Feed(static_cast<uint8_t>(c), out);
  EXPECT_EQ(out, "a\rb");
}

TEST(TelnetEncodeTest, DoublesIac) {
  std::string out;
  for (uint8_t b : {uint8_t{'a'}, uint8_t{255}, uint8_t{0}, uint8_t{13}}) TelnetEncode(b, out);
  // The length is given because the expected bytes contain a NUL.
  EXPECT_EQ(out, std::string("a\xff\xff\0\r", 5));
}

}  // namespace
}  // namespace zw::platform
