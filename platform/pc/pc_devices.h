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
#include <vector>

#include "platform/line/line.h"
#include "platform/os/clock.h"
#include "platform/pc/fossil.h"
#include "platform/pc/pic8259.h"
#include "platform/pc/uart16550.h"

namespace zw::platform {

// An entry of the interrupt vector table: what the processor calls.
struct InterruptVector {
  void (*handler)(void* context) = nullptr;
  void* context = nullptr;
  bool operator==(const InterruptVector&) const = default;
};

class PcDevices {
 public:
  struct SerialPort {
    uint16_t base = 0;
    uint8_t irq = 0;
  };
  // `wiredPort` (1-4) is the port whose UART and FOSSIL port the line backs;
  // `line` may be null (a port with nothing behind it).
  PcDevices(Clock& clock, Line* line, const std::array<SerialPort, 4>& ports, int wiredPort);
  PcDevices(const PcDevices&) = delete;
  PcDevices& operator=(const PcDevices&) = delete;

  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

  InterruptVector GetVector(uint8_t number) const { return vectors_[number]; }
  void SetVector(uint8_t number, InterruptVector vector) { vectors_[number] = vector; }

  // The interrupt flag (CLI / STI, PUSHF / POPF).
  bool InterruptsEnabled() const { return interruptsOn_; }
  bool DisableInterrupts();  // returns whether they were on
  void RestoreInterrupts(bool on);

  // Takes what the line has and delivers what is pending.
  void Service();
  // Gives the line a moment (at most `ms`) to take output or bring input,
  // then services the devices; for loops that wait on a register.
  void Pause(int ms);
  // Writes out what the line holds, waiting at most `ms`.
  void FlushLine(int ms);

  // Software interrupt 14h.
  void Int14(FossilRegisters& regs) { fossil_.Call(regs); }

  Line* line() const { return line_; }
  Uart16550* UartAt(uint16_t base);
  Pic8259Pair& pic() { return pic_; }
  FossilDriver& fossil() { return fossil_; }

 private:
  struct WiredUart {
    std::unique_ptr<Uart16550> uart;
    uint16_t irqMask = 0;  // the interrupt lines its output drives
  };
  void UpdateDevices();
  void UpdateLevels();
  void Deliver();
  static void DefaultHandler(void* context);

  Clock& clock_;
  Line* line_;
  std::vector<WiredUart> uarts_;
  Uart16550* wired_ = nullptr;  // the one with the line behind it
  Pic8259Pair pic_;
  std::array<InterruptVector, 256> vectors_{};
  FossilDriver fossil_;
  bool interruptsOn_ = true;
  bool delivering_ = false;
};

// Interrupts off for the life of the object, then back as they were.
class InterruptsOff {
 public:
  explicit InterruptsOff(PcDevices& pc) : pc_(pc), wasOn_(pc.DisableInterrupts()) {}
  ~InterruptsOff() { pc_.RestoreInterrupts(wasOn_); }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  PcDevices& pc_;
  bool wasOn_;
};

}  // namespace zw::platform
