// A memory line whose output can be held back, as a caller who stops
// reading holds it; a wait for it passes on the test clock.
#pragma once
#include "platform/line/line.h"
#include "platform/os/clock.h"

namespace zw::testing {

class HeldLine : public platform::MemoryLine {
 public:
  explicit HeldLine(platform::FakeClock& clock) : Clock_(clock) {}
  bool Held = false;
  bool OutputPending() override { return Held; }
  bool Flush(int ms) override {
    if (Held) Clock_.Advance(ms);
    return !Held;
  }

 private:
  platform::FakeClock& Clock_;
};

}  // namespace zw::testing
