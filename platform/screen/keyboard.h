// The local keyboard as PC keys: an extended key is 0 followed by its scan
// code; a lone Esc is 27; Backspace is 8.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

namespace zw::platform {

namespace scan {
constexpr uint8_t kF1 = 59, kF10 = 68, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                  kPgDn = 81, kIns = 82, kDel = 83;
}

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool KeyPressed() = 0;
  // One byte, waiting for it when none is there.
  virtual uint8_t ReadKey() = 0;
  // Descriptor to wait on for keys, or -1.
  virtual int Fd() const { return -1; }
  // A wait on Fd() saw input: look at once on the next KeyPressed.
  virtual void InputReady() {}
  // The program is about to wait for input with nothing to wait on.
  virtual void Idle() {}
};

// Turns the bytes a terminal sends into PC keys. Pure: bytes in, keys out.
class KeyDecoder {
 public:
  void Feed(uint8_t byte);
  // No byte came within the escape time: a lone ESC is the Esc key.
  void Timeout();
  bool partial() const { return !Sequence_.empty() || Utf8Need_ > 0; }
  bool HasKey() const { return !Keys_.empty(); }
  uint8_t TakeKey();

 private:
  void FinishSequence();
  void Extended(uint8_t scanCode);
  std::deque<uint8_t> Keys_;
  std::string Sequence_;  // an escape sequence being collected, ESC included
  char32_t Utf8_ = 0;
  int Utf8Need_ = 0;
};

// No keyboard at all (headless).
class NoKeyboard : public Keyboard {
 public:
  bool KeyPressed() override { return false; }
  uint8_t ReadKey() override { return 0; }
};

}  // namespace zw::platform
