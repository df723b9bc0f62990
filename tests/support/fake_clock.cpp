/*
 * Derives the date and time from a base date plus the milliseconds advanced since it was set.
 * Setting a new date leaves the monotonic time alone, so intervals being measured don't jump.
 */
#include "tests/support/fake_clock.h"

namespace zw::testing {

FakeClock::FakeClock(platform::DateTime start) { Set(start); }

void FakeClock::Set(const platform::DateTime& t) {
  Base_ = t;
  Base_.DayOfWeek = platform::DayOfWeek(t.Year, t.Month, t.Day);
  BaseMs_ = NowMs_;
}

void FakeClock::Advance(int64_t ms) {
  NowMs_ += ms;
  Slept_ += ms;
}

platform::DateTime FakeClock::Now() {
  static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  platform::DateTime t = Base_;
  // Milliseconds since the base day's midnight: 23:59:30 is 86370000, and 45000 more make
  // 86415000, which is one day and 15 seconds. The whole days are then stepped through the
  // calendar.
  int64_t totalMs = ((static_cast<int64_t>(t.Hour) * 60 + t.Minute) * 60 + t.Second) * 1000 + t.Hundredths * 10 +
                    (NowMs_ - BaseMs_);
  int64_t days = totalMs / 86400000;
  totalMs %= 86400000;
  t.Hour = static_cast<int>(totalMs / 3600000);
  t.Minute = static_cast<int>(totalMs / 60000 % 60);
  t.Second = static_cast<int>(totalMs / 1000 % 60);
  t.Hundredths = static_cast<int>(totalMs / 10 % 100);
  for (; days > 0; --days) {
    bool leap = (t.Year % 4 == 0 && t.Year % 100 != 0) || t.Year % 400 == 0;
    int length = monthDays[t.Month - 1] + (t.Month == 2 && leap ? 1 : 0);
    if (++t.Day > length) {
      t.Day = 1;
      if (++t.Month > 12) {
        t.Month = 1;
        ++t.Year;
      }
    }
  }
  t.DayOfWeek = platform::DayOfWeek(t.Year, t.Month, t.Day);
  return t;
}

}  // namespace zw::testing
