// The telnet coding on arbitrary input. The decoder gives no more data than
// it was fed; a session answers a peer's negotiation boundedly (no answer
// grows with what the peer keeps sending, beyond a few bytes a command);
// and what the encoder writes decodes back to the same bytes: IAC coding
// alone in binary, CR NUL for a lone CR otherwise.
#include <cstdlib>
#include <string>

#include "platform/line/telnet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zw::platform;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  TelnetDecoder decoder;
  std::string out;
  for (size_t i = 0; i < size; ++i) decoder.Feed(data[i], out);
  if (out.size() > size) std::abort();

  // The first byte picks the session: negotiating or not, in a transfer or not.
  uint8_t mode = size > 0 ? data[0] : 0;
  TelnetSession session((mode & 1) != 0);
  std::string wire, received;
  session.Start(wire);
  session.set_transfer((mode & 2) != 0);
  size_t started = wire.size();
  session.Receive(input, received, wire);
  if (received.size() > size || wire.size() - started > 3 * size + 3) std::abort();

  for (bool binary : {false, true}) {
    TelnetEncoder encoder;
    std::string coded, back;
    for (size_t i = 0; i < size; ++i) encoder.Encode(data[i], coded, binary);
    encoder.Finish(coded);
    TelnetDecoder fresh(binary ? CrRule::None : CrRule::Nvt);
    fresh.Feed(coded, back);
    if (back != input) std::abort();
  }
  return 0;
}
