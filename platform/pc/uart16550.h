// An emulated 16550 UART: the registers a driver reads and writes, with the
// caller's line behind the one that is wired to it. The receive buffer
// register holds one byte and is refilled while the line has more; the
// transmitter is empty whenever the line can take a byte now. FIFOs are not
// emulated (the interrupt identification never shows them on).
#pragma once
#include <cstdint>

#include "platform/line/line.h"

namespace zw::platform {

class Uart16550 {
 public:
  // Register offsets from the base address.
  enum : uint8_t {
    kData = 0,
    kInterruptEnable = 1,
    kInterruptId = 2,
    kLineControl = 3,
    kModemControl = 4,
    kLineStatus = 5,
    kModemStatus = 6,
    kScratch = 7
  };

  explicit Uart16550(uint16_t base, Line* line = nullptr);

  uint16_t base() const { return base_; }
  Line* line() const { return line_; }

  uint8_t Read(uint8_t offset);
  void Write(uint8_t offset, uint8_t value);
  // Takes a byte from the line into the receive buffer, hands a waiting
  // transmit byte to the line and notes modem-line changes. Never blocks.
  void Update();
  // The interrupt output as the PC wires it: a pending condition that is
  // enabled, gated by OUT2.
  bool InterruptLine() const { return (mcr_ & 0x08) && PendingId() != 1; }

  // Without side effects, for tests.
  uint16_t divisor() const { return static_cast<uint16_t>(dll_ | (dlm_ << 8)); }
  uint8_t interruptEnable() const { return ier_; }
  uint8_t lineControl() const { return lcr_; }
  uint8_t modemControl() const { return mcr_; }

 private:
  bool TransmitterEmpty() const;
  uint8_t PendingId() const;
  uint8_t LineStatus() const;
  void Refill();
  void NoteTransmitter();

  uint16_t base_;
  Line* line_;
  uint8_t rbr_ = 0;
  bool rbrFull_ = false;
  uint8_t thr_ = 0;
  bool thrHeld_ = false;  // a byte written while the line could take none
  bool threPending_ = false;
  bool wasEmpty_ = true;
  uint8_t ier_ = 0, lcr_ = 0, mcr_ = 0, scratch_ = 0, dll_ = 0, dlm_ = 0;
  uint8_t modemDelta_ = 0;
  bool dcd_ = false, cts_ = false;
};

}  // namespace zw::platform
