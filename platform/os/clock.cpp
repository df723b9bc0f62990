/*
 * Reads the system's clocks for date, elapsed time and waiting, and works out weekdays from dates
 * by arithmetic alone.
 */
#include "platform/os/clock.h"

#include <time.h>

namespace zw::platform {

DateTime SystemClock::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  DateTime t;
  t.Year = local.tm_year + 1900;
  t.Month = local.tm_mon + 1;
  t.Day = local.tm_mday;
  t.DayOfWeek = local.tm_wday;
  t.Hour = local.tm_hour;
  t.Minute = local.tm_min;
  t.Second = local.tm_sec;
  // Nanoseconds to hundredths, so 0 to 99.
  t.Hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}

int64_t SystemClock::MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SystemClock::Sleep(int ms) {
  if (ms <= 0) return;
  // 1500 ms becomes 1 s and 500000000 ns, as the nanosecond part must stay below one second.
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  // A signal ends the sleep early and leaves the remaining time in ts, so the next round waits
  // only for the rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

int DayOfWeek(int year, int month, int day) {
  // Sakamoto's method
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, which puts the leap day at its end.
  if (month < 3) year -= 1;
  // For 2026-12-31: 2026 + 506 - 20 + 5 + 4 + 31 = 2552, and 2552 % 7 = 4, a Thursday.
  return (year + year / 4 - year / 100 + year / 400 + offsets[(month + 11) % 12] + day) % 7;
}

}  // namespace zw::platform
