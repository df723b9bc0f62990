#include "platform/pc/pc_devices.h"

#include <utility>

#include "platform/line/idle.h"
#include "platform/screen/keyboard.h"

namespace zw::platform {

PcDevices::PcDevices(Clock& clock, Line* line, const std::array<SerialPort, 4>& ports, int wiredPort)
    : clock_(clock), line_(line), fossil_(clock, line, wiredPort >= 1 && wiredPort <= 4 ? wiredPort - 1 : -1) {
  // The wired port first, so a port configured at the same address shares its line.
  int order[4] = {0, 1, 2, 3};
  if (wiredPort >= 1 && wiredPort <= 4) std::swap(order[0], order[wiredPort - 1]);
  for (int i : order) {
    const SerialPort& p = ports[static_cast<size_t>(i)];
    uint16_t irqBit = p.irq < 16 ? static_cast<uint16_t>(1u << p.irq) : 0;
    if (Uart16550* existing = UartAt(p.base)) {
      // Two ports at one address are one chip; its output drives both lines.
      for (auto& w : uarts_) {
        if (w.uart.get() == existing) w.irqMask |= irqBit;
      }
      continue;
    }
    Line* wired = i + 1 == wiredPort ? line : nullptr;
    uarts_.push_back(WiredUart{std::make_unique<Uart16550>(p.base, wired), irqBit});
    if (wired) wired_ = uarts_.back().uart.get();
  }
  // Every vector leads somewhere, as on a PC after start-up: a stray
  // hardware interrupt only ends itself.
  for (auto& v : vectors_) v = InterruptVector{&PcDevices::DefaultHandler, this};
}

void PcDevices::DefaultHandler(void* context) {
  auto* pc = static_cast<PcDevices*>(context);
  if (pc->pic_.inService(1)) pc->pic_.Write(Pic8259Pair::kSlaveCommand, Pic8259Pair::kEndOfInterrupt);
  if (pc->pic_.inService(0)) pc->pic_.Write(Pic8259Pair::kMasterCommand, Pic8259Pair::kEndOfInterrupt);
}

Uart16550* PcDevices::UartAt(uint16_t base) {
  for (auto& w : uarts_) {
    if (w.uart->base() == base) return w.uart.get();
  }
  return nullptr;
}

void PcDevices::UpdateDevices() {
  // Only the wired UART changes by itself; the others change only when written.
  if (wired_) {
    line_->Pump();
    wired_->Update();
  }
  UpdateLevels();
}

void PcDevices::UpdateLevels() {
  uint16_t levels = 0;
  for (auto& w : uarts_) {
    if (w.uart->InterruptLine()) levels |= w.irqMask;
  }
  pic_.SetLevels(levels);
}

void PcDevices::Deliver() {
  // Each handler runs with interrupts off; the ports it touches update the
  // devices but deliver nothing until it has returned.
  if (delivering_) return;
  delivering_ = true;
  while (interruptsOn_) {
    auto vector = pic_.Acknowledge();
    if (!vector) break;
    InterruptVector v = vectors_[*vector];
    interruptsOn_ = false;
    if (v.handler) v.handler(v.context);
    interruptsOn_ = true;
    UpdateDevices();
  }
  delivering_ = false;
}

void PcDevices::Service() {
  UpdateDevices();
  Deliver();
}

uint8_t PcDevices::In(uint16_t port) {
  UpdateDevices();
  Deliver();
  uint8_t value = 0xFF;
  if (pic_.HandlesPort(port)) {
    value = pic_.Read(port);
  } else {
    for (auto& w : uarts_) {
      uint16_t base = w.uart->base();
      if (port >= base && port < base + 8) {
        value = w.uart->Read(static_cast<uint8_t>(port - base));
        break;
      }
    }
  }
  return value;
}

void PcDevices::Out(uint16_t port, uint8_t value) {
  UpdateDevices();
  Deliver();
  if (pic_.HandlesPort(port)) {
    pic_.Write(port, value);
  } else {
    for (auto& w : uarts_) {
      uint16_t base = w.uart->base();
      if (port >= base && port < base + 8) {
        w.uart->Write(static_cast<uint8_t>(port - base), value);
        break;
      }
    }
  }
  // What the write raised is taken as soon as interrupts allow.
  UpdateLevels();
  Deliver();
}

bool PcDevices::DisableInterrupts() {
  bool was = interruptsOn_;
  interruptsOn_ = false;
  return was;
}

void PcDevices::RestoreInterrupts(bool on) {
  interruptsOn_ = on;
  if (on) Service();
}

void PcDevices::Pause(int ms) {
  if (line_) {
    if (line_->OutputPending()) {
      line_->Flush(ms);
    } else {
      NoKeyboard none;
      WaitForInput(clock_, none, line_, ms);
    }
  } else {
    clock_.Sleep(ms);
  }
  Service();
}

void PcDevices::FlushLine(int ms) {
  if (line_) line_->Flush(ms);
}

}  // namespace zw::platform
