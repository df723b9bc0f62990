// An emulated 16550 UART: the registers a driver reads and writes, with the
// caller's line behind the one that is wired to it. The receive buffer
// register holds one byte and is refilled while the line has more; the
// transmitter is empty whenever the line can take a byte now. FIFOs are not
// emulated (the interrupt identification never shows them on).
#pragma once
#include <cstdint>
#include <string_view>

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

  uint16_t base() const { return Base_; }
  Line* line() const { return Line_; }

  uint8_t Read(uint8_t offset);
  void Write(uint8_t offset, uint8_t value);
  // Takes a byte from the line into the receive buffer, hands a waiting
  // transmit byte to the line and notes modem-line changes. Never blocks.
  void Update();
  // Passes bytes to the line as written one by one to the data register,
  // while that raises nothing: the transmit interrupt off, nothing received
  // or held, no modem change, and the line taking each at once with the
  // carrier and CTS on. Returns how many it passed.
  size_t SendWhileIdle(std::string_view bytes);
  // The interrupt output as the PC wires it: a pending condition that is
  // enabled, gated by OUT2.
  bool InterruptLine() const { return (Mcr_ & 0x08) && PendingId() != 1; }

  // Without side effects, for tests.
  uint16_t divisor() const { return static_cast<uint16_t>(Dll_ | (Dlm_ << 8)); }
  uint8_t interruptEnable() const { return Ier_; }
  uint8_t lineControl() const { return Lcr_; }
  uint8_t modemControl() const { return Mcr_; }

 private:
  bool TransmitterEmpty() const;
  void NoteTransmitter(bool empty);
  uint8_t PendingId() const;
  uint8_t LineStatus() const;
  void Refill();
  void NoteTransmitter();

  uint16_t Base_;
  Line* Line_;
  uint8_t Rbr_ = 0;
  bool RbrFull_ = false;
  uint8_t Thr_ = 0;
  bool ThrHeld_ = false;  // a byte written while the line could take none
  bool ThrePending_ = false;
  bool WasEmpty_ = true;
  uint8_t Ier_ = 0, Lcr_ = 0, Mcr_ = 0, Scratch_ = 0, Dll_ = 0, Dlm_ = 0;
  uint8_t ModemDelta_ = 0;
  bool Dcd_ = false, Cts_ = false;
};

}  // namespace zw::platform
