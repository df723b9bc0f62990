// A caller's UTF-8 on arbitrary input: never more bytes out than in, every
// byte out either ASCII that came in as it is, the base letter of a letter
// CP437 lacks (one at most for each lead byte), or a CP437 character above
// 127, and the UTF-8 of CP437 text reads back as that text.
#include <cstdlib>
#include <string>

#include "text/cp437.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zw::text;
  Utf8ToCp437 decoder;
  std::string out;
  auto letter = [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  size_t others = 0, letters = 0, leads = 0;
  for (size_t i = 0; i < size; ++i) {
    decoder.Feed(data[i], out);
    if (data[i] >= 0xC0) ++leads;
    if (data[i] < 0x80) ++(letter(data[i]) ? letters : others);
  }
  size_t othersOut = 0, lettersOut = 0;
  for (char c : out) {
    auto b = static_cast<uint8_t>(c);
    if (b < 0x80) ++(letter(b) ? lettersOut : othersOut);
  }
  if (out.size() > size || othersOut != others || lettersOut < letters || lettersOut - letters > leads) std::abort();

  std::string utf8, back;
  for (size_t i = 0; i < size; ++i)
    utf8 += data[i] < 0x80 ? std::string(1, static_cast<char>(data[i])) : Cp437Utf8(data[i]);
  Utf8ToCp437 fresh;
  for (char c : utf8) fresh.Feed(static_cast<uint8_t>(c), back);
  if (back != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
  return 0;
}
