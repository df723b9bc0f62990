/*
 * Puts the wait for a key through the time limit, inactivity and lost carrier on a test clock,
 * keyboard, screen and line. TimedDoor and IdleDoor set the session up by hand instead of through
 * StartDoor: one fixes the start time and the limit, the other swaps in a line whose keys come at
 * set moments. A test moves the clock or queues keys, calls Wait, then compares the screen rows
 * and the bytes sent. Sleeping inside WaitKey moves the clock as well, so a wait without a key
 * does reach its limit. The end of a call arrives as a ProgramExit exception, so the checks after
 * it still run.
 */
#include "door/session_control.h"

#include <gtest/gtest.h>

#include "door/console.h"
#include "platform/os/exit.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_line.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

using testing::TestDoor;

// Clock and session start at the same moment, so no time has been used until a test advances the
// clock. The limit is in minutes.
struct TimedDoor : TestDoor {
  TimedDoor(int hour, int minute, int second, int16_t limit) {
    Clock.Set(platform::DateTime{2026, 12, 22, 0, hour, minute, second, 0});
    Door.Session.Start = StartTime{static_cast<int16_t>(hour), static_cast<int16_t>(minute),
                                   static_cast<int16_t>(second)};
    Door.Session.TimeLimit = limit;
    // Without the status line the time limit is not enforced, so the tests of the limit depend on
    // this.
    Door.Session.StatusLineOn = true;
  }
  // Row counts from 1 but substr from 0, so this reads columns 70 to 77. The time is padded with
  // blanks to fill all eight.
  std::string TimeShown() const { return Row(25).substr(69, 8); }
  // WaitKey until a key or the end; the exit code, or -1 for the key.
  int Wait() {
    try {
      WaitKey(Door);
      return -1;
    } catch (const platform::ProgramExit& e) {
      return e.Code;
    }
  }
};

TEST(SessionControl, PastMidnightTheTimeLeftStillCounts) {
  TimedDoor t(23, 50, 0, 30);
  t.Clock.Advance((20 * 60 + 30) * 1000);  // 00:10:30
  EXPECT_EQ(t.Clock.Now().Hour, 0);
  // MinutesLeft subtracts whole minutes used: 20:30 counts as 20, and 30 - 20 = 10. The status
  // line works in seconds and shows 9:30.
  EXPECT_EQ(MinutesLeft(t.Door), 10);
  t.Keyboard.Type("x");
  EXPECT_EQ(t.Wait(), -1);
  EXPECT_EQ(t.TimeShown(), "9:30    ");
}

TEST(SessionControl, WholeMinutesOnlyAndTheEndAtTheLimit) {
  TimedDoor t(12, 0, 0, 30);
  t.Clock.Advance((29 * 60 + 59) * 1000);
  EXPECT_EQ(MinutesLeft(t.Door), 1);
  t.Keyboard.Type("x");
  EXPECT_EQ(t.Wait(), -1);
  // Seconds are shown without a leading zero, so one second left reads 0:1.
  EXPECT_EQ(t.TimeShown(), "0:1     ");
  EXPECT_EQ(t.Wait(), 0);  // the second that is left runs out while waiting
  // the line end that follows scrolls the whole screen, status line and all
  EXPECT_EQ(t.Row(24).substr(69, 8), "0:0     ");
  EXPECT_EQ(t.Sent(), "\r\n");  // an empty line to the caller, nothing more
}

TEST(SessionControl, ALimitOfZeroEndsAtTheFirstWait) {
  TimedDoor t(9, 0, 0, 0);
  // The key is there before the wait starts, yet the call ends: the limit is looked at before a
  // key is handed out.
  t.Keyboard.Type("x");
  EXPECT_EQ(t.Wait(), 0);
}

TEST(SessionControl, WithTheStatusLineOffTimeNeverEndsACall) {
  TimedDoor t(9, 0, 0, 1);
  t.Door.Session.StatusLineOn = false;
  t.Clock.Advance(10 * 3600 * 1000);
  t.Keyboard.Type("x");
  EXPECT_EQ(t.Wait(), -1);
  EXPECT_EQ(t.Row(25), std::string(80, ' '));
}

TEST(SessionControl, TheStatusLineShowsCallerNodeAndTime) {
  TimedDoor t(9, 0, 0, 45);
  t.Door.Session.ProgramName = std::string(21, 'P');
  t.Door.Session.NodeNumber = 3;
  t.Door.Session.StatusForeground = 14;
  t.Door.Session.StatusBackground = 4;
  t.Door.Screen.MoveCursor(7, 9);
  SetLocalForeground(t.Door, 2);
  t.Keyboard.Type("x");
  t.Wait();
  std::string row = t.Row(25);
  EXPECT_EQ(row.substr(0, 8), "JOHN DOE");
  // The program name starts at offset 24, and its 21 letters plus the 9 of " - Node 3" make 30.
  EXPECT_EQ(row.substr(24, 30), std::string(21, 'P') + " - Node 3");
  EXPECT_EQ(row[23], ' ');
  EXPECT_EQ(t.TimeShown(), "45:0    ");
  // Video.at counts columns and rows from 0, so row 24 here is Row(25). The attribute is
  // background * 16 + foreground: 4 * 16 + 14 = 0x4E.
  EXPECT_EQ(t.Video.at(0, 24).Attr, 0x4E);
  // the caller's screen, the cursor and the colours are as they were
  EXPECT_EQ(t.Door.Screen.CursorColumn(), 7);
  EXPECT_EQ(t.Door.Screen.CursorRow(), 9);
  EXPECT_EQ(t.Door.Screen.attribute() & 0x0F, 2);
  EXPECT_EQ(t.Door.Screen.windowBottom(), 24);
  EXPECT_TRUE(t.Video.CursorVisible);
  EXPECT_EQ(t.Sent(), "");
}

// From column 75, F lands in column 80 and G must wrap. The refresh between the two moves the
// cursor away and back, and must not lose the wrap that is due, or G would overwrite F or skip a
// place.
TEST(SessionControl, TextGoesOnAtTheNextRowAfterAStatusRefreshAtTheLastColumn) {
  TimedDoor t(9, 0, 0, 45);
  t.Door.Screen.MoveCursor(75, 5);
  for (char c : std::string("ABCDEFGHIJ")) {
    t.Door.Screen.Write(std::string(1, c));
    t.Keyboard.Type("x");
    t.Wait();  // redraws the status line between every two letters
  }
  EXPECT_EQ(t.Row(5).substr(74), "ABCDEF");
  EXPECT_EQ(t.Row(6).substr(0, 4), "GHIJ");
}

TEST(SessionControl, AWaitRefreshesOnlyTheTimeAfterTheFirstDraw) {
  TimedDoor t(9, 0, 0, 45);
  t.Keyboard.Type("x");
  t.Wait();
  t.Door.Session.FirstName = "CHANGED";
  t.Clock.Advance(61000);
  t.Keyboard.Type("y");
  t.Wait();
  EXPECT_EQ(t.Row(25).substr(0, 8), "JOHN DOE");
  // 45:00 less 61 seconds is 43:59, while the changed name stays undrawn because the full draw is
  // already done.
  EXPECT_EQ(t.TimeShown(), "43:59   ");
}

TEST(SessionControl, AWaitingDoorSleepsUntilTheStatusLinesNextSecond) {
  TimedDoor t(9, 0, 0, 45);
  t.Clock.Advance(250);  // 09:00:00.25
  // No key on the first three looks, then one: each look without a key
  // sleeps until the clock's next second, and the status line follows it.
  for (const char* keys : {"", "", "", "x"}) t.Keyboard.TypeWhenIdle(keys);
  int64_t before = t.Clock.slept();
  EXPECT_EQ(t.Wait(), -1);
  // From 250 ms the sleeps end at 1010, 2010 and 3010 ms. The extra 10 ms make sure the new second
  // has begun; three seconds are then gone, which gives 44:57.
  EXPECT_EQ(t.Clock.slept() - before, 760 + 1000 + 1000) << "three sleeps, each to just past a second";
  EXPECT_EQ(t.TimeShown(), "44:57   ");
  EXPECT_EQ(t.Keyboard.left(), 0u);
}

TEST(SessionControl, HowLongAWaitForAKeyMayBlock) {
  struct Case {
    int Hundredths;
    bool StatusLine;
    // The rest of the second plus 10 ms, capped at kLongestKeyWaitMs: at 25 hundredths 750 + 10 =
    // 760, at 99 it is 10 + 10 = 20, and at 0 the sum of 1010 is cut to 1000.
    int Ms;
  } cases[] = {{0, true, 1000}, {25, true, 760}, {99, true, 20}, {50, false, kLongestKeyWaitMs}};
  for (const auto& c : cases) {
    TimedDoor t(9, 0, 0, 45);
    t.Door.Session.StatusLineOn = c.StatusLine;
    t.Clock.Advance(c.Hundredths * 10);
    EXPECT_EQ(KeyWaitMs(t.Door), c.Ms) << c.Hundredths;
  }
}

TEST(SessionControl, LostCarrierWhileWaiting) {
  TestDoor t;
  t.Line->Type("a");
  // Carrier goes after one byte of input, so the first wait still delivers the key that came
  // before the loss and the second ends the call.
  t.Line->DropCarrierAfterInput(1);
  EXPECT_EQ(WaitKey(t.Door), 'a');
  try {
    WaitKey(t.Door);
    FAIL();
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.Code, 0);
  }
  EXPECT_TRUE(t.Shows("Carrier Dropped, returning to BBS."));
  // The message is for the local screen only; nothing is sent to a line that has no carrier.
  EXPECT_EQ(t.Sent(), "");
}

TEST(SessionControl, WithTheLocalScreenOffEveryClearShowsTheNotice) {
  TimedDoor t(9, 0, 0, 45);
  t.Door.Session.LocalScreenOff = true;
  ClearScreen(t.Door);
  EXPECT_EQ(t.Row(10).substr(31, 15), "Orvo's ZarnWord");
  EXPECT_EQ(t.Row(12).substr(25, 29), "Local screen mode turned off.");
  // Column 30 is the blank just left of the text, so this checks that the notice's background is
  // coloured beyond its letters.
  EXPECT_EQ(t.Video.at(30, 9).Attr, 0x17);  // the status colours
  PrintText(t.Door, "not drawn");
  EXPECT_EQ(t.Row(1), std::string(80, ' '));
  t.Keyboard.Type("x");
  t.Wait();
  EXPECT_EQ(t.TimeShown(), "45:0    ");
  EXPECT_FALSE(t.Video.CursorVisible);
}

TEST(SessionControl, TheExitHandlerDrainsClosesAndShowsTheCursor) {
  struct Recording : testing::LineBackend {
    using LineBackend::LineBackend;
    // The inherited constructors leave this unset, so it must be assigned before the exit handler
    // can call either override.
    std::string* Log;
    void DrainOutput() override { *Log += "drain "; }
    void CloseChannel() override { *Log += "close "; }
  };
  for (bool preset : {false, true}) {
    TestDoor t;
    std::string log;
    auto backend = std::make_unique<Recording>(*t.Line);
    backend->Log = &log;
    t.Door.Channel.Backend = std::move(backend);
    // With FossilPreset the handler drains the output but leaves the channel open; otherwise it
    // closes it, and only after draining, so the last bytes still go out.
    t.Door.Session.FossilPreset = preset;
    t.Door.Screen.HideCursor();
    InstallExitHandler(t.Door);
    t.Exits.Run();
    EXPECT_EQ(log, preset ? "drain " : "drain close ");
    EXPECT_TRUE(t.Video.CursorVisible);
  }
}

// A caller who types the keys at the given moments of the test clock.
class KeysAtLine : public testing::MemoryLine {
 public:
  KeysAtLine(testing::FakeClock& clock, std::vector<std::pair<int64_t, std::string>> keys)
      : Clock_(clock), Keys_(std::move(keys)) {}
  // Only the front entry is looked at, and at most one is typed per call, so the list must be in
  // order of time. Keys arrive at the first pump at or after their moment, not exactly on it.
  void Pump() override {
    if (!Keys_.empty() && Clock_.MonotonicMs() >= Keys_.front().first) {
      Type(Keys_.front().second);
      Keys_.erase(Keys_.begin());
    }
  }

 private:
  testing::FakeClock& Clock_;
  std::vector<std::pair<int64_t, std::string>> Keys_;
};

struct IdleDoor : TestDoor {
  IdleDoor(uint16_t minutes, std::vector<std::pair<int64_t, std::string>> keys = {}) {
    auto line_ = std::make_unique<KeysAtLine>(Clock, std::move(keys));
    // The plain pointer is taken before ownership moves to Door.Line. It stays valid, since the
    // move does not relocate the line itself.
    Line = line_.get();
    Door.Channel.Backend = std::make_unique<testing::LineBackend>(*Line);
    Door.Line = std::move(line_);
    Door.Session.IdleMinutes = minutes;
    // Inactivity is counted from here, as StartDoor, which would start the count, is not run.
    Door.Console.LastKeyMs = Clock.MonotonicMs();
    Headless();
  }
  // WaitKey until a key or the end; the key, or the exit code + 1000.
  int Wait() {
    try {
      return WaitKey(Door);
    } catch (const platform::ProgramExit& e) {
      // An exit code of 0 becomes 1000, which no character key can equal.
      return 1000 + e.Code;
    }
  }
  int64_t Now() { return Clock.MonotonicMs(); }
};

const std::string kWarningStart = "\a\x1b[0;1;33mStill there? Press a key within ";

TEST(SessionControl, IdleEndsTheCallAsTheTimeLimitDoesAMinuteAfterAWarning) {
  IdleDoor t(3);
  SetColours(t.Door, 14, 1);
  // Takes the colour codes just sent out of the record, so that the comparison below begins with
  // the warning.
  t.Sent();
  EXPECT_EQ(t.Wait(), 1000);
  EXPECT_GE(t.Now(), 180'000);
  EXPECT_LT(t.Now(), 180'100);
  // The literals are split after \x1b because a hex escape swallows every hex digit that follows,
  // and 7 or 8 would become part of it. The cursor is saved and restored in both the ESC 7/8 and
  // the ESC [s/[u form.
  EXPECT_EQ(t.Sent(),
            "\x1b"
            "7\x1b[s\x1b[25;1H" +
                kWarningStart +
                "60 seconds, or the call ends.\x1b[K\x1b[u\x1b"
                "8\x1b[0;1;33;44m\r\n")
      << "the warning on the bottom row, the colours put back; then the empty line of a time-out";
  EXPECT_EQ(t.Logged, std::vector<std::string>{"No key for 3 minutes, returning to BBS."});
  EXPECT_TRUE(t.Row(25).starts_with("Still there? Press a key within 60 seconds")) << "on the sysop's screen too";
}

TEST(SessionControl, AKeyTakesTheWarningAwayAndTheCountStartsAgain) {
  // The warning comes at 120 seconds, a minute before the limit. The key at 150 clears it and
  // moves the end to 150 + 180 = 330 seconds.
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

TEST(SessionControl, ALineModeCallerGetsTheWarningAsALine) {
  IdleDoor t(3, {{150'000, "x"}});
  t.Door.Session.LineMode = true;
  EXPECT_EQ(t.Wait(), 'x');
  // A line-mode caller gets no escape sequences, so the warning cannot be placed on a row or
  // erased later.
  EXPECT_EQ(t.Sent(), "\r\n\aStill there? Press a key within 60 seconds, or the call ends.\r\n")
      << "and nothing when the key takes it away";
  EXPECT_EQ(t.Row(25), std::string(80, ' ')) << "the sysop's bottom row as ever";
}

TEST(SessionControl, AnIdleLimitOfOneMinuteWarnsHalfway) {
  // The key at 29 seconds restarts the count, so the warning moves from 30 to 59 seconds. The
  // second key, at 60, comes just after it and well before the new end at 89.
  IdleDoor t(1, {{29'000, "a"}, {60'000, "b"}});
  EXPECT_EQ(t.Wait(), 'a');
  EXPECT_EQ(t.Sent(), "") << "no warning before 30 seconds";
  EXPECT_EQ(t.Wait(), 'b');
  EXPECT_NE(t.Sent().find(kWarningStart + "30 seconds"), std::string::npos);
}

}  // namespace
}  // namespace zw::door
