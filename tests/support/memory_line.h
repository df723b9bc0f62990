// A line in memory for tests: the test puts the caller's bytes in and reads
// what the door sent.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/line/line.h"
#include "text/cp437.h"

namespace zw::testing {

class MemoryLine : public platform::Line {
 public:
  void Pump() override;
  bool InputWaiting() override;
  int TakeByte() override;
  bool CanSend() override { return Carrier_ && CanSend_; }
  void Send(uint8_t byte) override {
    if (Utf8_ && byte >= 0x80) {
      Output_ += text::Cp437Utf8(byte);
    } else {
      Output_.push_back(static_cast<char>(byte));
    }
  }
  bool Flush(int) override { return true; }
  bool OutputPending() override { return false; }
  void PurgeOutput() override {}
  bool Carrier() override { return Carrier_; }
  bool Cts() override { return Cts_; }
  void SetSpeed(long bitsPerSecond) override { Speed_ = bitsPerSecond; }
  void SetUtf8(bool on) override { Utf8_ = on; }
  std::string TerminalType() const override { return TerminalType_; }

  bool utf8() const { return Utf8_; }
  void set_terminal_type(std::string type) { TerminalType_ = std::move(type); }
  void Type(std::string_view bytes) { Input_.insert(Input_.end(), bytes.begin(), bytes.end()); }
  // Bytes the caller sends only once the door waits for input, one chunk per wait.
  void TypeWhenIdle(std::string bytes) { Later_.push_back(std::move(bytes)); }
  std::string TakeOutput();
  const std::string& output() const { return Output_; }
  void set_carrier(bool on) { Carrier_ = on; }
  void set_cts(bool on) { Cts_ = on; }
  // While off, the line takes no byte (a transmitter that stays busy).
  void set_can_send(bool on) { CanSend_ = on; }
  long speed() const { return Speed_; }
  size_t input_left() const { return Input_.size() + Ready_.size() - ReadyStart_; }
  // Drops the carrier once this many more bytes have been taken from the input.
  void DropCarrierAfterInput(size_t bytes) { DropAfter_ = static_cast<long>(bytes); }

 private:
  // Moves typed bytes on to `Ready_`, through UTF-8 when that is on.
  void Decode();
  std::deque<char> Input_;
  std::string Ready_;
  size_t ReadyStart_ = 0;
  std::deque<std::string> Later_;
  bool Utf8_ = false;
  text::Utf8ToCp437 FromUtf8_;
  std::string TerminalType_;
  std::string Output_;
  bool Carrier_ = true, Cts_ = true, CanSend_ = true;
  long Speed_ = 0;
  long DropAfter_ = -1;
};

}  // namespace zw::testing
