#include "platform/pc/pc_devices.h"

#include <utility>

#include "platform/line/idle.h"
#include "platform/screen/keyboard.h"

namespace zw::platform {

PcDevices::PcDevices(Clock& clock, Line* line, const std::array<SerialPort, 4>& ports, int wiredPort)
    : Clock_(clock), Line_(line), Fossil_(clock, line, wiredPort >= 1 && wiredPort <= 4 ? wiredPort - 1 : -1) {
  // The wired port first, so a port configured at the same address shares its line.
  int order[4] = {0, 1, 2, 3};
  if (wiredPort >= 1 && wiredPort <= 4) std::swap(order[0], order[wiredPort - 1]);
  for (int i : order) {
    const SerialPort& p = ports[static_cast<size_t>(i)];
    uint16_t irqBit = p.Irq < 16 ? static_cast<uint16_t>(1u << p.Irq) : 0;
    if (Uart16550* existing = UartAt(p.Base)) {
      // Two ports at one address are one chip; its output drives both lines.
      for (auto& w : Uarts_) {
        if (w.Uart.get() == existing) w.IrqMask |= irqBit;
      }
      continue;
    }
    Line* wired = i + 1 == wiredPort ? line : nullptr;
    Uarts_.push_back(WiredUart{std::make_unique<Uart16550>(p.Base, wired), irqBit});
    if (wired) Wired_ = Uarts_.back().Uart.get();
  }
  for (auto& w : Uarts_) {
    if (w.Uart.get() == Wired_) WiredMask_ = w.IrqMask;
  }
  NoteOtherLevels();
  // Every vector leads somewhere, as on a PC after start-up: a stray
  // hardware interrupt only ends itself.
  for (auto& v : Vectors_) v = InterruptVector{&PcDevices::DefaultHandler, this};
}

void PcDevices::DefaultHandler(void* context) {
  auto* pc = static_cast<PcDevices*>(context);
  if (pc->Pic_.inService(1)) pc->Pic_.Write(Pic8259Pair::kSlaveCommand, Pic8259Pair::kEndOfInterrupt);
  if (pc->Pic_.inService(0)) pc->Pic_.Write(Pic8259Pair::kMasterCommand, Pic8259Pair::kEndOfInterrupt);
}

Uart16550* PcDevices::UartAt(uint16_t base) {
  for (auto& w : Uarts_) {
    if (w.Uart->base() == base) return w.Uart.get();
  }
  return nullptr;
}

void PcDevices::UpdateDevices() {
  // Only the wired UART changes by itself; the others change only when written.
  if (Wired_) {
    Line_->Pump();
    Wired_->Update();
  }
  UpdateLevels();
}

void PcDevices::UpdateLevels() {
  uint16_t levels = OtherLevels_;
  if (Wired_ && Wired_->InterruptLine()) levels |= WiredMask_;
  Pic_.SetLevels(levels);
}

void PcDevices::NoteOtherLevels() {
  OtherLevels_ = 0;
  for (auto& w : Uarts_) {
    if (w.Uart.get() != Wired_ && w.Uart->InterruptLine()) OtherLevels_ |= w.IrqMask;
  }
}

void PcDevices::Deliver() {
  // Each handler runs with interrupts off; the ports it touches update the
  // devices but deliver nothing until it has returned.
  if (Delivering_) return;
  Delivering_ = true;
  while (InterruptsOn_) {
    auto vector = Pic_.Acknowledge();
    if (!vector) break;
    InterruptVector v = Vectors_[*vector];
    InterruptsOn_ = false;
    if (v.Handler) v.Handler(v.Context);
    InterruptsOn_ = true;
    UpdateDevices();
  }
  Delivering_ = false;
}

void PcDevices::Service() {
  UpdateDevices();
  Deliver();
}

size_t PcDevices::SendWhileIdle(uint16_t base, std::string_view bytes) {
  // No update first: whatever one would bring (a byte received, a modem
  // change, a held byte the line now takes) is met by the UART's checks,
  // and then the ordinary way brings it.
  if (!Wired_ || Wired_->base() != base || !InterruptsOn_ || Delivering_ || Pic_.busy()) return 0;
  return Wired_->SendWhileIdle(bytes);
}

uint8_t PcDevices::In(uint16_t port) {
  UpdateDevices();
  Deliver();
  uint8_t value = 0xFF;
  if (Pic_.HandlesPort(port)) {
    value = Pic_.Read(port);
  } else {
    for (auto& w : Uarts_) {
      uint16_t base = w.Uart->base();
      if (port >= base && port < base + 8) {
        value = w.Uart->Read(static_cast<uint8_t>(port - base));
        if (w.Uart.get() != Wired_) NoteOtherLevels();
        break;
      }
    }
  }
  return value;
}

void PcDevices::Out(uint16_t port, uint8_t value) {
  UpdateDevices();
  Deliver();
  if (Pic_.HandlesPort(port)) {
    Pic_.Write(port, value);
  } else {
    for (auto& w : Uarts_) {
      uint16_t base = w.Uart->base();
      if (port >= base && port < base + 8) {
        w.Uart->Write(static_cast<uint8_t>(port - base), value);
        if (w.Uart.get() != Wired_) NoteOtherLevels();
        break;
      }
    }
  }
  // What the write raised is taken as soon as interrupts allow.
  UpdateLevels();
  Deliver();
}

bool PcDevices::DisableInterrupts() {
  bool was = InterruptsOn_;
  InterruptsOn_ = false;
  return was;
}

void PcDevices::RestoreInterrupts(bool on) {
  InterruptsOn_ = on;
  if (on) Service();
}

void PcDevices::Pause(int ms) {
  if (Line_) {
    if (Line_->OutputPending()) {
      Line_->Flush(ms);
    } else {
      NoKeyboard none;
      WaitForInput(Clock_, none, Line_, ms);
    }
  } else {
    Clock_.Sleep(ms);
  }
  Service();
}

void PcDevices::FlushLine(int ms) {
  if (Line_) Line_->Flush(ms);
}

}  // namespace zw::platform
