// A memory line whose output can be held back, as a caller who stops
// reading holds it; a wait for it passes on the test clock.
#pragma once
#include "platform/line/line.h"
#include "platform/os/clock.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_line.h"

namespace zw::testing {

class HeldLine : public testing::MemoryLine {
 public:
  explicit HeldLine(testing::FakeClock& clock) : Clock_(clock) {}
  bool Held = false;
  bool OutputPending() override { return Held; }
  bool Flush(int ms) override {
    if (Held) Clock_.Advance(ms);
    return !Held;
  }

 private:
  testing::FakeClock& Clock_;
};

}  // namespace zw::testing
