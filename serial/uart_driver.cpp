/*
 * Runs the PC's UARTs through their registers, with an input and an output ring for each port.
 * Sending puts bytes in the output ring and turns the transmit interrupt on; HandleInterrupt moves
 * them to the UART and puts received bytes in the input ring for TakeByte. The program and the
 * handler share the rings and Status, so the program changes them with interrupts off. A port must
 * be opened before use: on a closed one the calls do nothing or answer 0 or false.
 */
#include "serial/uart_driver.h"

#include <algorithm>

#include "platform/os/exit.h"

namespace zw::serial {
namespace {

using platform::InterruptsOff;
using namespace uart_status;

// Register offsets from the base address.
constexpr uint16_t kData = 0, kInterruptEnable = 1, kInterruptId = 2, kLineControl = 3, kModemControl = 4,
                   kLineStatus = 5, kModemStatus = 6;
constexpr uint16_t kMasterCommand = 0x20, kMasterMask = 0x21, kSlaveCommand = 0xA0, kSlaveMask = 0xA1;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint8_t kTransmitInterrupt = 0x02;
constexpr uint8_t kCts = 0x10, kDcd = 0x80, kTransmitterEmpty = 0x20;
// DTR, RTS and OUT2 (which lets the UART's interrupt reach the controller).
constexpr uint8_t kModemControlOn = 0x0B;
// Interrupts on received data, line status and modem status.
constexpr uint8_t kInterruptsAtOpen = 0x0D;
// How long the end of a drain waits for the line to take what the UART passed it.
constexpr int kDrainLineMs = 10000;

// Steps a ring index, wrapping at the end: with size 2048, 2046 gives 2047 and 2047 gives 0.
uint16_t Next(uint16_t index, uint16_t size) { return static_cast<uint16_t>(index + 1 >= size ? 0 : index + 1); }

// The two controllers have separate vector ranges: IRQ 4 is vector 0x0C, IRQ 10 is 0x72.
uint8_t VectorOf(uint8_t irq) { return static_cast<uint8_t>(irq < 8 ? 0x08 + irq : 0x70 + (irq - 8)); }

}  // namespace

// Rounds to the nearest divisor: 70000 gives (115200 + 35000) / 70000 = 2, where plain division
// would give 1. The clamp comes first, so a speed of 0 or less counts as 300 and cannot divide by
// zero.
uint16_t UartDivisor(int32_t speed) {
  speed = std::clamp<int32_t>(speed, 300, 115200);
  return static_cast<uint16_t>((115200 + speed / 2) / speed);
}

UartBackend::UartBackend(DriverContext context, std::unique_ptr<platform::PcDevices> pc)
    : Context_(std::move(context)), Pc_(std::move(pc)) {
  for (size_t i = 0; i < 4; ++i) {
    Ports_[i].Base = Context_.PortBase[i];
    Ports_[i].Irq = Context_.PortIrq[i];
  }
}

UartBackend::~UartBackend() = default;

// Ports count from 1. Null stands for both a bad number and a closed port, which is how the
// callers come to ignore either.
UartPort* UartBackend::OpenPortAt(int port) {
  if (!ValidPort(port)) return nullptr;
  UartPort& p = Ports_[static_cast<size_t>(port - 1)];
  return p.Open ? &p : nullptr;
}

// The reads are made for their effect: each acknowledges an interrupt condition in the UART. The
// values are dropped, and with them a received byte still in the data register.
void UartBackend::ClearPendingConditions(const UartPort& p) {
  Pc_->In(static_cast<uint16_t>(p.Base + kModemStatus));
  Pc_->In(static_cast<uint16_t>(p.Base + kLineStatus));
  Pc_->In(static_cast<uint16_t>(p.Base + kData));
  Pc_->In(static_cast<uint16_t>(p.Base + kInterruptId));
}

// Fails without touching the hardware when the port is out of range, already open, or has settings
// that cannot work.
bool UartBackend::OpenPort(int port, uint16_t inSize, uint16_t outSize) {
  if (!ValidPort(port) || Ports_[static_cast<size_t>(port - 1)].Open) return false;
  UartPort& p = Ports_[static_cast<size_t>(port - 1)];
  // A line the two controllers do not have cannot be hooked; nor can a ring hold nothing.
  if (p.Irq > 15 || inSize == 0 || outSize == 0) return false;
  auto& pc = *Pc_;
  // Held to the end of the function, since the UART's interrupts are enabled well before the rings
  // exist and Open is set.
  InterruptsOff off(pc);
  SavedInterruptEnable_ = pc.In(static_cast<uint16_t>(p.Base + kInterruptEnable));
  pc.Out(static_cast<uint16_t>(p.Base + kInterruptEnable), kInterruptsAtOpen);
  ClearPendingConditions(p);

  uint8_t vector = VectorOf(p.Irq);
  SecondController_ = p.Irq >= 8;
  // Only a handler that is not already ours is remembered, so a second port
  // on the line, or the same port opened again, gives the right one back.
  if (pc.GetVector(vector) != OwnVector()) {
    SavedVectors_[p.Irq] = pc.GetVector(vector);
    pc.SetVector(vector, OwnVector());
  }
  if (p.Irq < 8) {
    pc.Out(kMasterMask, static_cast<uint8_t>(pc.In(kMasterMask) & ~(1u << p.Irq)));
  } else {
    pc.Out(kSlaveMask, static_cast<uint8_t>(pc.In(kSlaveMask) & ~(1u << (p.Irq - 8))));
    pc.Out(kMasterMask, static_cast<uint8_t>(pc.In(kMasterMask) & ~0x04u));
  }
  pc.Out(static_cast<uint16_t>(p.Base + kModemControl), kModemControlOn);

  p.InSize = inSize;
  p.OutSize = outSize;
  p.In.assign(inSize, 0);
  p.Out.assign(outSize, 0);
  // Head is the slot filled last and tail the slot emptied last, so the first byte goes into slot
  // 1 (slot 0 in a ring of one). Equal indices mean either empty or full; only the Status bits
  // tell which, and they must change along with the indices.
  p.InHead = p.InTail = p.OutHead = p.OutTail = p.OutCount = 0;
  p.Status = kInputEmpty | kOutputEmpty;
  p.Open = true;
  return true;
}

// Data bits outside 5 to 8 count as 8, and an unknown parity letter as none. 8, 'N', 1 gives
// control 0x03; 7, 'E', 1 gives 0x02 | 0x18 = 0x1A. Bytes still in either ring are dropped.
void UartBackend::LineSettings(int port, int32_t speed, int dataBits, char parity, int stopBits) {
  UartPort* p = OpenPortAt(port);
  if (!p) return;
  auto& pc = *Pc_;
  uint16_t divisor = UartDivisor(speed);
  uint8_t control = dataBits >= 5 && dataBits <= 8 ? static_cast<uint8_t>(dataBits - 5) : 3;
  switch (parity) {
    case 'O': control |= 0x08; break;
    case 'E': control |= 0x18; break;
    case 'M': control |= 0x28; break;
    case 'S': control |= 0x38; break;
    default: break;
  }
  if (stopBits == 2) control |= 0x04;
  InterruptsOff off(pc);
  pc.In(static_cast<uint16_t>(p->Base + kLineStatus));
  pc.In(static_cast<uint16_t>(p->Base + kData));
  pc.Out(static_cast<uint16_t>(p->Base + kLineControl), control);
  // Bit 0x80 turns the data and interrupt enable registers into the divisor's low and high byte.
  // For 300, divisor 384, they take 0x80 and 0x01. The bit must be cleared again before either
  // register has its usual meaning.
  pc.Out(static_cast<uint16_t>(p->Base + kLineControl), static_cast<uint8_t>(control | 0x80));
  pc.Out(static_cast<uint16_t>(p->Base + kData), static_cast<uint8_t>(divisor & 0xFF));
  pc.Out(static_cast<uint16_t>(p->Base + kInterruptEnable), static_cast<uint8_t>(divisor >> 8));
  pc.Out(static_cast<uint16_t>(p->Base + kLineControl), control);
  ClearPendingConditions(*p);
  pc.Out(static_cast<uint16_t>(p->Base + kModemControl), kModemControlOn);
  PurgeInput(port);
  PurgeOutputRing(port);
  pc.Out(kMasterCommand, kEndOfInterrupt);
  if (p->Irq >= 8) pc.Out(kSlaveCommand, kEndOfInterrupt);
}

void UartBackend::QueueByte(int port, uint8_t byte) {
  UartPort* p = OpenPortAt(port);
  if (!p) return;
  auto& pc = *Pc_;
  // Waits with interrupts still on, because only the handler makes room in the ring. A lost
  // carrier ends the program here.
  while (p->Status & kOutputFull) {
    if (!(pc.In(static_cast<uint16_t>(p->Base + kModemStatus)) & kDcd)) platform::EndProgram(0);
    Context_.WhileWaiting();
    pc.Pause(1);
  }
  InterruptsOff off(pc);
  p->OutHead = Next(p->OutHead, p->OutSize);
  p->Out[p->OutHead] = byte;
  ++p->OutCount;
  // Meeting the tail after a step forward means full, so a ring of n slots holds n bytes.
  if (p->OutHead == p->OutTail) p->Status |= kOutputFull;
  uint16_t ier = static_cast<uint16_t>(p->Base + kInterruptEnable);
  // Turning this interrupt on while the transmitter is empty raises it, which starts the handler
  // on the ring.
  pc.Out(ier, static_cast<uint8_t>(pc.In(ier) | kTransmitInterrupt));
  p->Status &= static_cast<uint8_t>(~kOutputEmpty);
}

uint8_t UartBackend::TakeByte(int port) {
  UartPort* p = OpenPortAt(port);
  if (!p) return 0;
  InterruptsOff off(*Pc_);
  if (p->Status & kInputEmpty) return 0;
  // Tail moves first and then names the byte to take, matching the way the head is advanced before
  // a byte is stored.
  p->InTail = Next(p->InTail, p->InSize);
  uint8_t byte = p->In[p->InTail];
  p->Status &= static_cast<uint8_t>(~(kInputFull | kInputLost));
  if (p->InTail == p->InHead) p->Status |= kInputEmpty;
  return byte;
}

void UartBackend::PurgeInput(int port) {
  UartPort* p = OpenPortAt(port);
  if (!p) return;
  InterruptsOff off(*Pc_);
  p->InHead = p->InTail = 0;
  p->Status |= kInputEmpty;
  p->Status &= static_cast<uint8_t>(~(kInputFull | kInputLost));
  ClearPendingConditions(*p);
}

// The transmit interrupt may stay on; the handler turns it off when it next finds the ring empty.
void UartBackend::PurgeOutputRing(int port) {
  UartPort* p = OpenPortAt(port);
  if (!p) return;
  InterruptsOff off(*Pc_);
  p->OutHead = p->OutTail = p->OutCount = 0;
  p->Status |= kOutputEmpty;
  p->Status &= static_cast<uint8_t>(~(kOutputFull | kOutputLost));
}

void UartBackend::ClosePort(int port) {
  UartPort* p = OpenPortAt(port);
  if (!p) return;
  auto& pc = *Pc_;
  InterruptsOff off(pc);
  pc.Out(static_cast<uint16_t>(p->Base + kInterruptEnable), SavedInterruptEnable_);
  // Cleared before the search below, so that the port does not count as a user of its own line.
  p->Open = false;
  // Ports may share a line, as the default COM1 and COM3 share IRQ 4. Closing one must leave the
  // mask and vector alone while the other is open.
  bool shared = std::any_of(Ports_.begin(), Ports_.end(), [&](const UartPort& o) { return o.Open && o.Irq == p->Irq; });
  if (!shared) {
    if (p->Irq < 8) {
      pc.Out(kMasterMask, static_cast<uint8_t>(pc.In(kMasterMask) | (1u << p->Irq)));
    } else {
      pc.Out(kSlaveMask, static_cast<uint8_t>(pc.In(kSlaveMask) | (1u << (p->Irq - 8))));
    }
    pc.SetVector(VectorOf(p->Irq), SavedVectors_[p->Irq]);
  }
  ClearPendingConditions(*p);
  p->In.clear();
  p->In.shrink_to_fit();
  p->Out.clear();
  p->Out.shrink_to_fit();
  // The modem control register is left alone: DTR and RTS stay on.
}

void UartBackend::InterruptEntry(void* self) { static_cast<UartBackend*>(self)->HandleInterrupt(); }

void UartBackend::SendEndOfInterrupt() {
  Pc_->Out(kMasterCommand, kEndOfInterrupt);
  if (SecondController_) Pc_->Out(kSlaveCommand, kEndOfInterrupt);
}

// Serves one condition at a time and looks again from the first port, until no open port has any
// left. Only then is the end of interrupt sent, once for the whole run.
void UartBackend::HandleInterrupt() {
  auto& pc = *Pc_;
  for (;;) {
    UartPort* p = nullptr;
    uint8_t id = 1;
    for (auto& candidate : Ports_) {
      if (!candidate.Open) continue;
      id = pc.In(static_cast<uint16_t>(candidate.Base + kInterruptId));
      // Bit 0 of the interrupt id is clear when something is pending.
      if (!(id & 1)) {
        p = &candidate;
        break;
      }
    }
    if (!p) {
      SendEndOfInterrupt();
      return;
    }
    uint16_t ier = static_cast<uint16_t>(p->Base + kInterruptEnable);
    // Switching the transmit interrupt off and back on makes the UART raise it again if its
    // transmitter is empty, so sending does not stall after another condition was served. If it
    // was off, it stays off.
    auto toggleTransmitInterrupt = [&] {
      uint8_t value = pc.In(ier);
      pc.Out(ier, static_cast<uint8_t>(value & ~kTransmitInterrupt));
      pc.Out(ier, value);
    };
    switch (id) {
      case 6:  // line status
        pc.In(static_cast<uint16_t>(p->Base + kLineStatus));
        toggleTransmitInterrupt();
        break;
      case 4: {  // received data
        // Read even when the ring is full, since the read is what clears the condition. The new
        // byte is then lost and the older ones kept.
        uint8_t byte = pc.In(static_cast<uint16_t>(p->Base + kData));
        if (p->Status & kInputFull) {
          p->Status |= kInputLost;
        } else {
          p->Status &= static_cast<uint8_t>(~kInputEmpty);
          p->InHead = Next(p->InHead, p->InSize);
          p->In[p->InHead] = byte;
          if (p->InHead == p->InTail) p->Status |= kInputFull;
        }
        toggleTransmitInterrupt();
        break;
      }
      case 2:  // transmitter empty
        // The ring can be empty here after the last byte has gone or after a purge; then nothing
        // is sent and the step below turns the interrupt off.
        if (!(p->Status & kOutputEmpty)) {
          p->OutTail = Next(p->OutTail, p->OutSize);
          --p->OutCount;
          pc.Out(static_cast<uint16_t>(p->Base + kData), p->Out[p->OutTail]);
          if (p->OutTail == p->OutHead) p->Status |= kOutputEmpty;
        }
        p->Status &= static_cast<uint8_t>(~(kOutputFull | kOutputLost));
        [[fallthrough]];
      case 0: {  // modem status
        pc.In(static_cast<uint16_t>(p->Base + kModemStatus));
        // Keeps the transmit interrupt on exactly while the ring has bytes. DrainOutput reads this
        // bit to learn that the last byte has left the data register.
        uint8_t value = pc.In(ier);
        pc.Out(ier, (p->Status & kOutputEmpty) ? static_cast<uint8_t>(value & ~kTransmitInterrupt)
                                               : static_cast<uint8_t>(value | kTransmitInterrupt));
        break;
      }
      default: break;
    }
  }
}

// Closing all four first gives back their vectors and masks, and lets the same port be opened
// again, which OpenPort would refuse. Port_ is set even when the open fails; later calls then find
// no open port.
bool UartBackend::OpenChannel(int port) {
  for (int n = 1; n <= 4; ++n) ClosePort(n);
  Port_ = port;
  return OpenPort(port, Context_.InBufferSize, Context_.OutBufferSize);
}

void UartBackend::SetSpeed(int32_t speed) { LineSettings(Port_, speed, 8, 'N', 1); }

void UartBackend::SendByte(uint8_t byte) {
  int port = Port_;
  UartPort* p = OpenPortAt(port);
  if (!p) return;
  auto& pc = *Pc_;
  for (;;) {
    uint8_t msr = pc.In(static_cast<uint16_t>(p->Base + kModemStatus));
    uint8_t lsr = pc.In(static_cast<uint16_t>(p->Base + kLineStatus));
    // Tested before the carrier, so a UART that is ready takes the byte even without one.
    if ((msr & kCts) && (lsr & kTransmitterEmpty)) break;
    if (!(msr & kDcd)) platform::EndProgram(0);
    // A caller who stops reading would otherwise hold the node for ever.
    Context_.WhileWaiting();
    pc.Pause(1);
  }
  QueueByte(port, byte);
}

// With the ring empty the handler would only pass each byte on as it came, so
// while the devices say nothing else would happen the bytes go straight to
// the line, the ring left as if each had gone through it; the first byte
// that would wait or be met by an interrupt takes the ordinary way.
void UartBackend::SendBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    UartPort* p = OpenPortAt(Port_);
    if (!p) return;
    size_t sent = (p->Status & kOutputEmpty) ? Pc_->SendWhileIdle(p->Base, bytes) : 0;
    if (sent > 0) {
      // Keeps the ring as the handler would have left it: in a ring of 4 with both indices at 3,
      // two bytes fill slots 0 and 1 and both indices end at 1. OutCount is 0 before and after.
      for (size_t i = 0; i < sent; ++i) {
        p->OutHead = Next(p->OutHead, p->OutSize);
        p->Out[p->OutHead] = static_cast<uint8_t>(bytes[i]);
      }
      p->OutTail = p->OutHead;
      p->Status &= static_cast<uint8_t>(~(kOutputFull | kOutputLost));
      bytes.remove_prefix(sent);
    }
    if (bytes.empty()) return;
    SendByte(static_cast<uint8_t>(bytes.front()));
    bytes.remove_prefix(1);
  }
}

uint8_t UartBackend::ReceiveByte() { return TakeByte(Port_); }

bool UartBackend::ByteWaiting() {
  UartPort* p = OpenPortAt(Port_);
  return p && !(p->Status & kInputEmpty);
}

bool UartBackend::CarrierDetected() {
  UartPort* p = OpenPortAt(Port_);
  return p && (Pc_->In(static_cast<uint16_t>(p->Base + kModemStatus)) & kDcd);
}

void UartBackend::DrainOutput() {
  UartPort* p = OpenPortAt(Port_);
  if (!p) return;
  auto& pc = *Pc_;
  for (;;) {
    bool empty = p->Status & kOutputEmpty;
    // An empty ring is not enough: the last byte may still be in the UART. The handler turns the
    // transmit interrupt off only at the interrupt that follows it.
    if (empty && !(pc.In(static_cast<uint16_t>(p->Base + kInterruptEnable)) & kTransmitInterrupt)) break;
    if (!(pc.In(static_cast<uint16_t>(p->Base + kModemStatus)) & kDcd)) platform::EndProgram(0);
    Context_.WhileWaiting();
    pc.Pause(1);
  }
  pc.FlushLine(Context_.WithinGrace(kDrainLineMs));
}

void UartBackend::PurgeOutput() { PurgeOutputRing(Port_); }

bool UartBackend::PurgeInput() {
  // Asked before anything is dropped, as the purge empties the ring; bytes found on the line count
  // as well.
  bool dropped = ByteWaiting();
  // What the line holds has not reached the ring yet: it goes first, byte by
  // byte through the UART would take long.
  if (platform::Line* line = Pc_->line()) dropped = line->DiscardInput() || dropped;
  PurgeInput(Port_);
  return dropped;
}

void UartBackend::CloseChannel() { ClosePort(Port_); }

void UartBackend::Flush() {
  Pc_->Service();
  Pc_->FlushLine(0);
}

}  // namespace zw::serial
