// An emulated FOSSIL serial driver (software interrupt 14h, functions
// 00h-0Bh) over the caller's line. Port numbers count from 0 in DX; only
// the wired port has a line behind it.
#pragma once
#include <cstdint>

#include "platform/line/line.h"
#include "platform/os/clock.h"

namespace zw::platform {

struct FossilRegisters {
  uint16_t Ax = 0, Bx = 0, Cx = 0, Dx = 0;
  uint8_t ah() const { return static_cast<uint8_t>(Ax >> 8); }
  uint8_t al() const { return static_cast<uint8_t>(Ax); }
  void set_ah(uint8_t v) { Ax = static_cast<uint16_t>((Ax & 0x00FF) | (v << 8)); }
  void set_al(uint8_t v) { Ax = static_cast<uint16_t>((Ax & 0xFF00) | v); }
};

class FossilDriver {
 public:
  static constexpr uint16_t kSignature = 0x1954;
  // Port status (AH): data ready, room to send, all sent; a time-out when the
  // carrier is gone. Modem status (AL): bit 3 always, CTS, DSR, DCD.
  static constexpr uint8_t kDataReady = 0x01, kRoom = 0x20, kAllSent = 0x40, kTimeout = 0x80;
  static constexpr uint8_t kModemAlways = 0x08, kCts = 0x10, kDsr = 0x20, kDcd = 0x80;

  FossilDriver(Clock& clock, Line* line, int wiredPort) : Clock_(clock), Line_(line), WiredPort_(wiredPort) {}
  void Call(FossilRegisters& regs);

  // What the driver was last told, for tests.
  bool initialised() const { return Initialised_; }
  bool dtr() const { return Dtr_; }
  uint8_t lastRateCode() const { return LastRateCode_; }
  int calls(uint8_t function) const { return function < 16 ? Calls_[function] : 0; }

 private:
  Line* PortLine(const FossilRegisters& regs) const;
  uint16_t Status(Line* line);
  Clock& Clock_;
  Line* Line_;
  int WiredPort_;  // 0-3, or -1
  bool Initialised_ = false, Dtr_ = true;
  uint8_t LastRateCode_ = 0;
  int Calls_[16] = {};
};

}  // namespace zw::platform
