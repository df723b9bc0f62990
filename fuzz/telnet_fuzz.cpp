// The telnet decoder on arbitrary input; what the encoder writes (CR aside)
// decodes back to the same bytes.
#include <cstdlib>
#include <string>

#include "platform/telnet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zw::platform::TelnetDecoder decoder;
  std::string out, plain, wire, back;
  for (size_t i = 0; i < size; ++i) decoder.Feed(data[i], out);
  if (out.size() > size) std::abort();
  for (size_t i = 0; i < size; ++i) plain += data[i] == '\r' ? 'r' : static_cast<char>(data[i]);
  for (char c : plain) zw::platform::TelnetEncode(static_cast<uint8_t>(c), wire);
  zw::platform::TelnetDecoder fresh;
  fresh.Feed(wire, back);
  if (back != plain) std::abort();
  return 0;
}
