// Any bytes as a display file through the local ANSI interpreter, in two
// pieces so a sequence may be split: the cursor never leaves the screen.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "door/local_screen.h"
#include "tests/support/test_door.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  zw::testing::TestDoor t;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t cut = data[0] % (text.size() + 1);
  auto check = [&] {
    const auto& s = t.Door.Screen;
    if (s.CursorColumn() < 1 || s.CursorColumn() > 80 || s.CursorRow() < 1 || s.CursorRow() > 25) std::abort();
  };
  zw::door::InterpretLocal(t.Door, text.substr(0, cut));
  check();
  zw::door::InterpretLocal(t.Door, text.substr(cut));
  check();
  return 0;
}
