#include "door/session_control.h"

#include <gtest/gtest.h>

#include "door/console.h"
#include "platform/os/exit.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

using testing::TestDoor;

struct TimedDoor : TestDoor {
  TimedDoor(int hour, int minute, int second, int16_t limit) {
    clock.Set(platform::DateTime{2026, 12, 22, 0, hour, minute, second, 0});
    door.session.Start = StartTime{static_cast<int16_t>(hour), static_cast<int16_t>(minute),
                                   static_cast<int16_t>(second)};
    door.session.TimeLimit = limit;
    door.session.StatusLineOn = true;
  }
  std::string TimeShown() const { return Row(25).substr(69, 8); }
  // WaitKey until a key or the end; the exit code, or -1 for the key.
  int Wait() {
    try {
      WaitKey(door);
      return -1;
    } catch (const platform::ProgramExit& e) {
      return e.code;
    }
  }
};

TEST(SessionControl, PastMidnightTheTimeLeftStillCounts) {
  TimedDoor t(23, 50, 0, 30);
  t.clock.Advance((20 * 60 + 30) * 1000);  // 00:10:30
  EXPECT_EQ(t.clock.Now().hour, 0);
  EXPECT_EQ(MinutesLeft(t.door), 10);
  t.keyboard.Type("x");
  EXPECT_EQ(t.Wait(), -1);
  EXPECT_EQ(t.TimeShown(), "9:30    ");
}

TEST(SessionControl, WholeMinutesOnlyAndTheEndAtTheLimit) {
  TimedDoor t(12, 0, 0, 30);
  t.clock.Advance((29 * 60 + 59) * 1000);
  EXPECT_EQ(MinutesLeft(t.door), 1);
  t.keyboard.Type("x");
  EXPECT_EQ(t.Wait(), -1);
  EXPECT_EQ(t.TimeShown(), "0:1     ");
  EXPECT_EQ(t.Wait(), 0);  // the second that is left runs out while waiting
  // the line end that follows scrolls the whole screen, status line and all
  EXPECT_EQ(t.Row(24).substr(69, 8), "0:0     ");
  EXPECT_EQ(t.Sent(), "\r\n");  // an empty line to the caller, nothing more
}

TEST(SessionControl, ALimitOfZeroEndsAtTheFirstWait) {
  TimedDoor t(9, 0, 0, 0);
  t.keyboard.Type("x");
  EXPECT_EQ(t.Wait(), 0);
}

TEST(SessionControl, WithTheStatusLineOffTimeNeverEndsACall) {
  TimedDoor t(9, 0, 0, 1);
  t.door.session.StatusLineOn = false;
  t.clock.Advance(10 * 3600 * 1000);
  t.keyboard.Type("x");
  EXPECT_EQ(t.Wait(), -1);
  EXPECT_EQ(t.Row(25), std::string(80, ' '));
}

TEST(SessionControl, TheStatusLineShowsCallerNodeAndTime) {
  TimedDoor t(9, 0, 0, 45);
  t.door.session.ProgramName = std::string(21, 'P');
  t.door.session.NodeNumber = 3;
  t.door.session.StatusForeground = 14;
  t.door.session.StatusBackground = 4;
  t.door.screen.MoveCursor(7, 9);
  SetLocalForeground(t.door, 2);
  t.keyboard.Type("x");
  t.Wait();
  std::string row = t.Row(25);
  EXPECT_EQ(row.substr(0, 8), "JOHN DOE");
  EXPECT_EQ(row.substr(24, 30), std::string(21, 'P') + " - Node 3");
  EXPECT_EQ(row[23], ' ');
  EXPECT_EQ(t.TimeShown(), "45:0    ");
  EXPECT_EQ(t.video.at(0, 24).attr, 0x4E);
  // the caller's screen, the cursor and the colours are as they were
  EXPECT_EQ(t.door.screen.CursorColumn(), 7);
  EXPECT_EQ(t.door.screen.CursorRow(), 9);
  EXPECT_EQ(t.door.screen.attribute() & 0x0F, 2);
  EXPECT_EQ(t.door.screen.windowBottom(), 24);
  EXPECT_TRUE(t.video.cursorVisible);
  EXPECT_EQ(t.Sent(), "");
}

TEST(SessionControl, TextGoesOnAtTheNextRowAfterAStatusRefreshAtTheLastColumn) {
  TimedDoor t(9, 0, 0, 45);
  t.door.screen.MoveCursor(75, 5);
  for (char c : std::string("ABCDEFGHIJ")) {
    t.door.screen.Write(std::string(1, c));
    t.keyboard.Type("x");
    t.Wait();  // redraws the status line between every two letters
  }
  EXPECT_EQ(t.Row(5).substr(74), "ABCDEF");
  EXPECT_EQ(t.Row(6).substr(0, 4), "GHIJ");
}

TEST(SessionControl, AWaitRefreshesOnlyTheTimeAfterTheFirstDraw) {
  TimedDoor t(9, 0, 0, 45);
  t.keyboard.Type("x");
  t.Wait();
  t.door.session.FirstName = "CHANGED";
  t.clock.Advance(61000);
  t.keyboard.Type("y");
  t.Wait();
  EXPECT_EQ(t.Row(25).substr(0, 8), "JOHN DOE");
  EXPECT_EQ(t.TimeShown(), "43:59   ");
}

TEST(SessionControl, AWaitingDoorSleepsUntilTheStatusLinesNextSecond) {
  TimedDoor t(9, 0, 0, 45);
  t.clock.Advance(250);  // 09:00:00.25
  // No key on the first three looks, then one: each look without a key
  // sleeps until the clock's next second, and the status line follows it.
  for (const char* keys : {"", "", "", "x"}) t.keyboard.TypeWhenIdle(keys);
  int64_t before = t.clock.slept();
  EXPECT_EQ(t.Wait(), -1);
  EXPECT_EQ(t.clock.slept() - before, 760 + 1000 + 1000) << "three sleeps, each to just past a second";
  EXPECT_EQ(t.TimeShown(), "44:57   ");
  EXPECT_EQ(t.keyboard.left(), 0u);
}

TEST(SessionControl, HowLongAWaitForAKeyMayBlock) {
  struct Case {
    int hundredths;
    bool statusLine;
    int ms;
  } cases[] = {{0, true, 1000}, {25, true, 760}, {99, true, 20}, {50, false, kLongestKeyWaitMs}};
  for (const auto& c : cases) {
    TimedDoor t(9, 0, 0, 45);
    t.door.session.StatusLineOn = c.statusLine;
    t.clock.Advance(c.hundredths * 10);
    EXPECT_EQ(KeyWaitMs(t.door), c.ms) << c.hundredths;
  }
}

TEST(SessionControl, LostCarrierWhileWaiting) {
  TestDoor t;
  t.line->Type("a");
  t.line->DropCarrierAfterInput(1);
  EXPECT_EQ(WaitKey(t.door), 'a');
  try {
    WaitKey(t.door);
    FAIL();
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_TRUE(t.Shows("Carrier Dropped, returning to BBS."));
  EXPECT_EQ(t.Sent(), "");
}

TEST(SessionControl, WithTheLocalScreenOffEveryClearShowsTheNotice) {
  TimedDoor t(9, 0, 0, 45);
  t.door.session.LocalScreenOff = true;
  ClearScreen(t.door);
  EXPECT_EQ(t.Row(10).substr(31, 15), "Orvo's ZarnWord");
  EXPECT_EQ(t.Row(12).substr(25, 29), "Local screen mode turned off.");
  EXPECT_EQ(t.video.at(30, 9).attr, 0x17);  // the status colours
  PrintText(t.door, "not drawn");
  EXPECT_EQ(t.Row(1), std::string(80, ' '));
  t.keyboard.Type("x");
  t.Wait();
  EXPECT_EQ(t.TimeShown(), "45:0    ");
  EXPECT_FALSE(t.video.cursorVisible);
}

TEST(SessionControl, TheExitHandlerDrainsClosesAndShowsTheCursor) {
  struct Recording : testing::LineBackend {
    using LineBackend::LineBackend;
    std::string* log;
    void DrainOutput() override { *log += "drain "; }
    void CloseChannel() override { *log += "close "; }
  };
  for (bool preset : {false, true}) {
    TestDoor t;
    std::string log;
    auto backend = std::make_unique<Recording>(*t.line);
    backend->log = &log;
    t.door.channel.backend = std::move(backend);
    t.door.session.FossilPreset = preset;
    t.door.screen.HideCursor();
    InstallExitHandler(t.door);
    t.exits.Run();
    EXPECT_EQ(log, preset ? "drain " : "drain close ");
    EXPECT_TRUE(t.video.cursorVisible);
  }
}

// A caller who types the keys at the given moments of the test clock.
class KeysAtLine : public platform::MemoryLine {
 public:
  KeysAtLine(platform::FakeClock& clock, std::vector<std::pair<int64_t, std::string>> keys)
      : clock_(clock), keys_(std::move(keys)) {}
  void Pump() override {
    if (!keys_.empty() && clock_.MonotonicMs() >= keys_.front().first) {
      Type(keys_.front().second);
      keys_.erase(keys_.begin());
    }
  }

 private:
  platform::FakeClock& clock_;
  std::vector<std::pair<int64_t, std::string>> keys_;
};

struct IdleDoor : TestDoor {
  IdleDoor(uint16_t minutes, std::vector<std::pair<int64_t, std::string>> keys = {}) {
    auto line_ = std::make_unique<KeysAtLine>(clock, std::move(keys));
    line = line_.get();
    door.channel.backend = std::make_unique<testing::LineBackend>(*line);
    door.line = std::move(line_);
    door.session.IdleMinutes = minutes;
    door.console.LastKeyMs = clock.MonotonicMs();
    Headless();
  }
  // WaitKey until a key or the end; the key, or the exit code + 1000.
  int Wait() {
    try {
      return WaitKey(door);
    } catch (const platform::ProgramExit& e) {
      return 1000 + e.code;
    }
  }
  int64_t Now() { return clock.MonotonicMs(); }
};

const std::string kWarningStart = "\a\x1b[0;1;33mStill there? Press a key within ";

TEST(SessionControl, IdleEndsTheCallAsTheTimeLimitDoesAMinuteAfterAWarning) {
  IdleDoor t(3);
  SetColours(t.door, 14, 1);
  t.Sent();
  EXPECT_EQ(t.Wait(), 1000);
  EXPECT_GE(t.Now(), 180'000);
  EXPECT_LT(t.Now(), 180'100);
  EXPECT_EQ(t.Sent(),
            "\x1b"
            "7\x1b[s\x1b[25;1H" +
                kWarningStart +
                "60 seconds, or the call ends.\x1b[K\x1b[u\x1b"
                "8\x1b[0;1;33;44m\r\n")
      << "the warning on the bottom row, the colours put back; then the empty line of a time-out";
  EXPECT_EQ(t.logged, std::vector<std::string>{"No key for 3 minutes, returning to BBS."});
  EXPECT_TRUE(t.Row(25).starts_with("Still there? Press a key within 60 seconds")) << "on the sysop's screen too";
}

TEST(SessionControl, AKeyTakesTheWarningAwayAndTheCountStartsAgain) {
  IdleDoor t(3, {{150'000, "x"}});
  EXPECT_EQ(t.Wait(), 'x');
  EXPECT_EQ(t.Now() / 1000, 150);
  std::string sent = t.Sent();
  EXPECT_NE(sent.find(kWarningStart + "60 seconds"), std::string::npos) << sent;
  EXPECT_TRUE(
      sent.ends_with("\x1b"
                     "7\x1b[s\x1b[25;1H\x1b[0m\x1b[K\x1b[u\x1b"
                     "8\x1b[0;37;40m"))
      << sent;
  EXPECT_EQ(t.Row(25), std::string(80, ' ')) << "the sysop's bottom row too";
  EXPECT_EQ(t.Wait(), 1000);
  EXPECT_GE(t.Now(), 330'000) << "three minutes after the key";
}

TEST(SessionControl, AnIdleLimitOfOneMinuteWarnsHalfway) {
  IdleDoor t(1, {{29'000, "a"}, {60'000, "b"}});
  EXPECT_EQ(t.Wait(), 'a');
  EXPECT_EQ(t.Sent(), "") << "no warning before 30 seconds";
  EXPECT_EQ(t.Wait(), 'b');
  EXPECT_NE(t.Sent().find(kWarningStart + "30 seconds"), std::string::npos);
}

}  // namespace
}  // namespace zw::door
