#include "platform/os/clock.h"

#include <time.h>

namespace zw::platform {

DateTime SystemClock::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  DateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.dayOfWeek = local.tm_wday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}

int64_t SystemClock::MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SystemClock::Sleep(int ms) {
  if (ms <= 0) return;
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

int DayOfWeek(int year, int month, int day) {
  // Sakamoto's method
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + offsets[(month + 11) % 12] + day) % 7;
}

FakeClock::FakeClock(DateTime start) { Set(start); }

void FakeClock::Set(const DateTime& t) {
  base_ = t;
  base_.dayOfWeek = DayOfWeek(t.year, t.month, t.day);
  baseMs_ = nowMs_;
}

void FakeClock::Advance(int64_t ms) {
  nowMs_ += ms;
  slept_ += ms;
}

DateTime FakeClock::Now() {
  static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  DateTime t = base_;
  int64_t totalMs = ((static_cast<int64_t>(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.hundredths * 10 +
                    (nowMs_ - baseMs_);
  int64_t days = totalMs / 86400000;
  totalMs %= 86400000;
  t.hour = static_cast<int>(totalMs / 3600000);
  t.minute = static_cast<int>(totalMs / 60000 % 60);
  t.second = static_cast<int>(totalMs / 1000 % 60);
  t.hundredths = static_cast<int>(totalMs / 10 % 100);
  for (; days > 0; --days) {
    bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    int length = monthDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
    if (++t.day > length) {
      t.day = 1;
      if (++t.month > 12) {
        t.month = 1;
        ++t.year;
      }
    }
  }
  t.dayOfWeek = DayOfWeek(t.year, t.month, t.day);
  return t;
}

}  // namespace zw::platform
