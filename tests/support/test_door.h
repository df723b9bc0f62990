// A door on fake parts: a clock that only moves when told, a scripted
// keyboard, and a line in memory. One line builds a fresh door for a test.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "door/channel.h"
#include "door/door.h"
#include "platform/line/line.h"
#include "platform/os/clock.h"
#include "platform/os/exit.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/machine.h"
#include "platform/screen/video.h"

namespace zw::testing {

// A channel back end straight onto a line, without any PC device between.
class LineBackend : public door::ChannelBackend {
 public:
  explicit LineBackend(platform::Line& line) : line_(line) {}
  bool OpenChannel(int) override { return true; }
  void SetSpeed(int32_t) override {}
  void SendByte(uint8_t byte) override { line_.Send(byte); }
  uint8_t ReceiveByte() override {
    int b = line_.TakeByte();
    return b < 0 ? 0 : static_cast<uint8_t>(b);
  }
  bool ByteWaiting() override { return line_.InputWaiting(); }
  bool CarrierDetected() override { return line_.Carrier(); }
  void DrainOutput() override {}
  void PurgeOutput() override {}
  void CloseChannel() override {}

 private:
  platform::Line& line_;
};

struct TestMachine {
  platform::FakeClock clock{platform::DateTime{2026, 12, 22, 2, 12, 0, 0, 0}};
  platform::VideoMemory video;
  platform::ScriptedKeyboard keyboard;
  platform::ExitChain exits;
  platform::Machine machine{clock, video, keyboard, exits, nullptr, {}, {}, false, false};
  TestMachine() {
    machine.screenPresent = true;
    machine.keyboardPresent = true;
  }
  std::string Row(int row) const { return video.RowText(row - 1); }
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
  std::vector<std::string> logged;
  void Headless() {
    machine.screenPresent = false;
    machine.log = [this](std::string_view text) { logged.emplace_back(text); };
  }
};

// The call started now with this many minutes and the status line on, so
// its time limit holds; then `elapsedMs` pass.
inline void StartTimedCall(door::Door& door, platform::FakeClock& clock, int16_t minutes, int64_t elapsedMs = 0) {
  auto now = clock.Now();
  door.session.Start = door::StartTime{static_cast<int16_t>(now.hour), static_cast<int16_t>(now.minute),
                                       static_cast<int16_t>(now.second)};
  door.session.TimeLimit = minutes;
  door.session.StatusLineOn = true;
  clock.Advance(elapsedMs);
}

// A door whose caller is on the memory line, as StartDoor would leave it.
struct TestDoor : TestMachine {
  door::Door door{machine};
  platform::MemoryLine* line = nullptr;

  explicit TestDoor(bool remote = true);
  // What the caller has received since the last call.
  std::string Sent() { return line->TakeOutput(); }
};

std::string SourcePath(const std::string& relative);

}  // namespace zw::testing
