// Date, time of day and waiting, behind one interface so tests can set the
// time (midnight, a new day) and run without real waiting.
#pragma once
#include <cstdint>

namespace zw::platform {

struct DateTime {
  int year = 1990, month = 1, day = 1;
  int dayOfWeek = 1;  // 0 Sunday .. 6 Saturday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() = 0;
  // Milliseconds on a clock that never goes back; only differences matter.
  virtual int64_t MonotonicMs() = 0;
  virtual void Sleep(int ms) = 0;
};

class SystemClock : public Clock {
 public:
  DateTime Now() override;
  int64_t MonotonicMs() override;
  void Sleep(int ms) override;
};

// A clock that only moves when told to, or by the time slept on it.
class FakeClock : public Clock {
 public:
  explicit FakeClock(DateTime start = {});
  DateTime Now() override;
  int64_t MonotonicMs() override { return nowMs_; }
  void Sleep(int ms) override { Advance(ms); }
  void Advance(int64_t ms);
  void Set(const DateTime& t);
  int64_t slept() const { return slept_; }

 private:
  DateTime base_;
  int64_t baseMs_ = 0;  // nowMs_ when base_ was set
  int64_t nowMs_ = 0;
  int64_t slept_ = 0;
};

int DayOfWeek(int year, int month, int day);

}  // namespace zw::platform
