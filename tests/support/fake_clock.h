// A clock for tests that only moves when told to, or by the time slept on
// it: midnight, a new day and the time limit come without real waiting.
#pragma once
#include <cstdint>

#include "platform/os/clock.h"

namespace zw::testing {

class FakeClock : public platform::Clock {
 public:
  explicit FakeClock(platform::DateTime start = {});
  platform::DateTime Now() override;
  int64_t MonotonicMs() override { return NowMs_; }
  void Sleep(int ms) override { Advance(ms); }
  void Advance(int64_t ms);
  void Set(const platform::DateTime& t);
  int64_t slept() const { return Slept_; }

 private:
  platform::DateTime Base_;
  int64_t BaseMs_ = 0;  // NowMs_ when Base_ was set
  int64_t NowMs_ = 0;
  int64_t Slept_ = 0;
};

}  // namespace zw::testing
