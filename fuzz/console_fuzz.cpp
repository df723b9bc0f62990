// Any bytes from the caller's line into WaitKey and InputLine, the status
// line on: escape sequences, stacked commands and long lines must never
// crash; a line holds at most 255 printable characters or tabs. When the bytes run
// out the carrier drops, which ends the call the way a hang-up does.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "door/console.h"
#include "platform/os/exit.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_line.h"
#include "tests/support/test_door.h"

namespace {

// Time goes on while the line has nothing to give, as the real clock's does.
class IdleLine : public zw::testing::MemoryLine {
 public:
  explicit IdleLine(zw::testing::FakeClock& clock) : Clock_(clock) {}
  void Pump() override {
    zw::testing::MemoryLine::Pump();
    if (!InputWaiting()) Clock_.Advance(1);
  }

 private:
  zw::testing::FakeClock& Clock_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  zw::testing::TestDoor t;
  auto line = std::make_unique<IdleLine>(t.Clock);
  line->Type(std::string_view(reinterpret_cast<const char*>(data), size));
  line->DropCarrierAfterInput(size);
  t.Door.Channel.Backend = std::make_unique<zw::testing::LineBackend>(*line);
  t.Line = line.get();
  t.Door.Line = std::move(line);
  t.Door.Session.StatusLineOn = true;
  auto now = t.Clock.Now();
  t.Door.Session.Start = {static_cast<int16_t>(now.Hour), static_cast<int16_t>(now.Minute),
                          static_cast<int16_t>(now.Second)};
  try {
    // The first byte picks the mix of single keys and lines.
    const uint8_t pattern = data[0];
    for (unsigned n = 0;; ++n) {
      if (pattern & (1u << (n % 8))) {
        std::string typed = zw::door::InputLine(t.Door);
        if (typed.size() > 255) std::abort();
        for (char c : typed) {
          if ((c < 32 && c != 9) || c > 126) std::abort();  // Tab is kept
        }
      } else {
        zw::door::WaitKey(t.Door);
      }
      // As a screen of the game does before it asks; it also spares the
      // run a scroll of the whole window for every line.
      zw::door::MoveCursor(t.Door, 1, 1);
    }
  } catch (const zw::platform::ProgramExit& e) {
    if (e.Code != 0) std::abort();
  }
  return 0;
}
