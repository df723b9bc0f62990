// A door on fake parts: a clock that only moves when told, a scripted
// keyboard, and a line in memory. One line builds a fresh door for a test.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "door/door.h"
#include "platform/line/line.h"
#include "platform/os/clock.h"
#include "platform/os/exit.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/machine.h"
#include "platform/screen/video.h"
#include "serial/channel.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_line.h"
#include "tests/support/scripted_keyboard.h"

namespace zw::testing {

// A channel back end straight onto a line, without any PC device between.
class LineBackend : public serial::ChannelBackend {
 public:
  explicit LineBackend(platform::Line& line) : Line_(line) {}
  bool OpenChannel(int) override { return true; }
  void SetSpeed(int32_t) override {}
  void SendByte(uint8_t byte) override { Line_.Send(byte); }
  uint8_t ReceiveByte() override {
    int b = Line_.TakeByte();
    return b < 0 ? 0 : static_cast<uint8_t>(b);
  }
  bool ByteWaiting() override { return Line_.InputWaiting(); }
  bool CarrierDetected() override { return Line_.Carrier(); }
  void DrainOutput() override {}
  void PurgeOutput() override {}
  void CloseChannel() override {}

 private:
  platform::Line& Line_;
};

struct TestMachine {
  testing::FakeClock Clock{platform::DateTime{2026, 12, 22, 2, 12, 0, 0, 0}};
  platform::VideoMemory Video;
  testing::ScriptedKeyboard Keyboard;
  platform::ExitChain Exits;
  platform::Machine Machine{.Clock = Clock, .Video = Video, .Keyboard = Keyboard, .Exits = Exits};
  TestMachine() {
    Machine.ScreenPresent = true;
    Machine.KeyboardPresent = true;
  }
  std::string Row(int row) const { return Video.RowText(row - 1); }
  // Whether some row of the local screen holds the text.
  bool Shows(const std::string& text) const;
  // The first row (from 1) that holds the text, or 0.
  int RowOf(const std::string& text) const;
  // Row n without the blanks after its text.
  std::string Trimmed(int row) const;
  // Rows from n on joined, as a line longer than a row wraps onto them,
  // without the blanks after the text.
  std::string Wrapped(int row, int count) const;

  // No sysop's screen: what the program reports goes to its log, kept here.
  std::vector<std::string> Logged;
  void Headless() {
    Machine.ScreenPresent = false;
    Machine.Log = [this](std::string_view text) { Logged.emplace_back(text); };
  }
};

// The call started now with this many minutes and the status line on, so
// its time limit holds; then `elapsedMs` pass.
inline void StartTimedCall(door::Door& door, testing::FakeClock& clock, int16_t minutes, int64_t elapsedMs = 0) {
  auto now = clock.Now();
  door.Session.Start = door::StartTime{static_cast<int16_t>(now.Hour), static_cast<int16_t>(now.Minute),
                                       static_cast<int16_t>(now.Second)};
  door.Session.TimeLimit = minutes;
  door.Session.StatusLineOn = true;
  clock.Advance(elapsedMs);
}

// A door whose caller is on the memory line, as StartDoor would leave it.
struct TestDoor : TestMachine {
  door::Door Door{Machine};
  testing::MemoryLine* Line = nullptr;

  explicit TestDoor(bool remote = true);
  // What the caller has received since the last call.
  std::string Sent() { return Line->TakeOutput(); }
};

}  // namespace zw::testing
