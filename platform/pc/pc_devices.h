// The PC devices a DOS serial driver talks to, emulated over the caller's
// line: a 16550 UART at each configured base address (the opened port's is
// wired to the line), the two 8259 interrupt controllers, the interrupt
// vector table, the processor's interrupt flag, and a FOSSIL driver behind
// software interrupt 14h.
//
// Delivery is synchronous and single-threaded: whenever the program touches
// a port, leaves an interrupts-off section, waits or gives up a time slice,
// the emulation takes whatever the line has (without blocking) and, with
// interrupts on, runs the installed handler for every pending request.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/line/line.h"
#include "platform/os/clock.h"
#include "platform/pc/fossil.h"
#include "platform/pc/pic8259.h"
#include "platform/pc/uart16550.h"

namespace zw::platform {

// An entry of the interrupt vector table: what the processor calls.
struct InterruptVector {
  void (*Handler)(void* context) = nullptr;
  void* Context = nullptr;
  bool operator==(const InterruptVector&) const = default;
};

class PcDevices {
 public:
  struct SerialPort {
    uint16_t Base = 0;
    uint8_t Irq = 0;
  };
  // `wiredPort` (1-4) is the port whose UART and FOSSIL port the line backs;
  // `line` may be null (a port with nothing behind it).
  PcDevices(Clock& clock, Line* line, const std::array<SerialPort, 4>& ports, int wiredPort);
  PcDevices(const PcDevices&) = delete;
  PcDevices& operator=(const PcDevices&) = delete;

  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

  InterruptVector GetVector(uint8_t number) const { return Vectors_[number]; }
  void SetVector(uint8_t number, InterruptVector vector) { Vectors_[number] = vector; }

  // The interrupt flag (CLI / STI, PUSHF / POPF).
  bool InterruptsEnabled() const { return InterruptsOn_; }
  bool DisableInterrupts();  // returns whether they were on
  void RestoreInterrupts(bool on);

  // Takes what the line has and delivers what is pending.
  void Service();
  // Passes bytes from the start of `bytes` straight to the line of the wired
  // UART at `base`, each as its transmitter would pass it when written, for
  // as long as nothing else would happen meanwhile: interrupts on, none
  // pending or in service, the UART's transmit interrupt off, nothing
  // received, the carrier and CTS on and steady, and the line taking bytes
  // now. Returns how many it passed; the devices are left as writing them
  // one by one would have left them.
  size_t SendWhileIdle(uint16_t base, std::string_view bytes);
  // Gives the line a moment (at most `ms`) to take output or bring input,
  // then services the devices; for loops that wait on a register.
  void Pause(int ms);
  // Writes out what the line holds, waiting at most `ms`.
  void FlushLine(int ms);

  // Software interrupt 14h.
  void Int14(FossilRegisters& regs) { Fossil_.Call(regs); }

  Line* line() const { return Line_; }
  Uart16550* UartAt(uint16_t base);
  Pic8259Pair& pic() { return Pic_; }
  FossilDriver& fossil() { return Fossil_; }

 private:
  struct WiredUart {
    std::unique_ptr<Uart16550> Uart;
    uint16_t IrqMask = 0;  // the interrupt lines its output drives
  };
  void UpdateDevices();
  void UpdateLevels();
  // The interrupt lines the UARTs without a line drive, which change only when they are read or written.
  void NoteOtherLevels();
  void Deliver();
  static void DefaultHandler(void* context);

  Clock& Clock_;
  Line* Line_;
  std::vector<WiredUart> Uarts_;
  Uart16550* Wired_ = nullptr;  // the one with the line behind it
  uint16_t WiredMask_ = 0;      // the interrupt lines its output drives
  uint16_t OtherLevels_ = 0;
  Pic8259Pair Pic_;
  std::array<InterruptVector, 256> Vectors_{};
  FossilDriver Fossil_;
  bool InterruptsOn_ = true;
  bool Delivering_ = false;
};

// Interrupts off for the life of the object, then back as they were.
class InterruptsOff {
 public:
  explicit InterruptsOff(PcDevices& pc) : Pc_(pc), WasOn_(pc.DisableInterrupts()) {}
  ~InterruptsOff() { Pc_.RestoreInterrupts(WasOn_); }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  PcDevices& Pc_;
  bool WasOn_;
};

}  // namespace zw::platform
