// Any bytes from the sysop's terminal into the key decoder. Byte F8h (never
// part of UTF-8) stands for the escape time running out; NUL, which passes
// through as itself, is left out so that every 0 out is an extended key.
// Every key is a byte or 0 and a known scan code; after a time-out nothing
// is left half read.
#include <cstdint>
#include <cstdlib>

#include "platform/screen/keyboard.h"

namespace {
bool KnownScanCode(uint8_t code) {
  using namespace zw::platform::scan;
  return (code >= kF1 && code <= kF10) || code == kHome || code == kUp || code == kPgUp || code == kLeft ||
         code == kRight || code == kEnd || code == kDown || code == kPgDn || code == kIns || code == kDel;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zw::platform::KeyDecoder decoder;
  size_t keys = 0;
  bool extended = false;
  auto drain = [&] {
    while (decoder.HasKey()) {
      uint8_t key = decoder.TakeKey();
      ++keys;
      if (extended && !KnownScanCode(key)) std::abort();
      extended = !extended && key == 0;
    }
  };
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xF8) {
      decoder.Timeout();
      if (decoder.partial()) std::abort();
    } else if (data[i] != 0) {
      decoder.Feed(data[i]);
    }
    drain();
  }
  decoder.Timeout();
  drain();
  if (extended || decoder.partial() || keys > 2 * size) std::abort();
  return 0;
}
