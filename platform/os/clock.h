// Date, time of day and waiting, behind one interface so tests can set the
// time (midnight, a new day) and run without real waiting.
#pragma once
#include <cstdint>

namespace zw::platform {

struct DateTime {
  int Year = 1990, Month = 1, Day = 1;
  int DayOfWeek = 1;  // 0 Sunday .. 6 Saturday
  int Hour = 0, Minute = 0, Second = 0, Hundredths = 0;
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

int DayOfWeek(int year, int month, int day);

}  // namespace zw::platform
