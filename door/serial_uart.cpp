/*
 * Drives the PC's serial ports through their registers, with an input ring and an output ring for
 * each port. QueueByte stores a byte and switches the transmit interrupt on; HandleInterrupt then
 * passes one byte per interrupt to the UART and switches it off once the ring is empty. Received
 * bytes go the other way, from the handler into the ring that TakeByte empties. Both sides share
 * the rings, indexes and status flags, so code outside the handler changes them with interrupts
 * off. OpenChannel has to come first, since sending and receiving do nothing on a port that is not
 * open.
 */
#include "door/serial_uart.h"

#include <algorithm>

#include "door/door.h"
#include "door/session_control.h"
#include "platform/os/exit.h"

namespace zw::door {
namespace {

using platform::InterruptsOff;
using namespace uart_status;

// Register offsets from the base address.
constexpr uint16_t kData = 0, kInterruptEnable = 1, kInterruptId = 2, kLineControl = 3, kModemControl = 4,
                   kLineStatus = 5, kModemStatus = 6;
// Command and mask ports of the PC's two interrupt controllers. A set mask bit holds its line
// back, so opening a port clears a bit and closing sets it.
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

// Steps a ring index and wraps it: with size 4, index 3 goes to 0. With size 1 the index stays at
// 0, so head meets tail after one byte and the ring counts as full.
uint16_t Next(uint16_t index, uint16_t size) { return static_cast<uint16_t>(index + 1 >= size ? 0 : index + 1); }

uint8_t VectorOf(uint8_t irq) { return static_cast<uint8_t>(irq < 8 ? 0x08 + irq : 0x70 + (irq - 8)); }

}  // namespace

uint16_t UartDivisor(int32_t speed) {
  // The clamp keeps zero and negative speeds out of the division and the divisor between 1 and
  // 384.
  speed = std::clamp<int32_t>(speed, 300, 115200);
  // Adding half the speed rounds to the nearest divisor: 70000 gives (115200 + 35000) / 70000 = 2,
  // where plain division would give 1.
  return static_cast<uint16_t>((115200 + speed / 2) / speed);
}

UartBackend::UartBackend(Door& door, std::unique_ptr<platform::PcDevices> pc) : door_(door), pc_(std::move(pc)) {
  // Addresses and lines are copied once, so the session must hold them before the backend is made;
  // a later change there does not reach the ports.
  for (size_t i = 0; i < 4; ++i) {
    ports_[i].base = door.session.PortBase[i];
    ports_[i].irq = door.session.PortIrq[i];
  }
}

UartBackend::~UartBackend() = default;

// Ports count from 1, the array from 0. Null stands for a number out of range and for a closed
// port alike, which is why callers need just one test.
UartPort* UartBackend::OpenPortAt(int port) {
  if (!ValidPort(port)) return nullptr;
  UartPort& p = ports_[static_cast<size_t>(port - 1)];
  return p.open ? &p : nullptr;
}

// Reading these registers is what resets the UART's interrupt causes. The read of the data
// register also throws away a received byte, so this belongs only where input may be lost.
void UartBackend::ClearPendingConditions(const UartPort& p) {
  pc_->In(static_cast<uint16_t>(p.base + kModemStatus));
  pc_->In(static_cast<uint16_t>(p.base + kLineStatus));
  pc_->In(static_cast<uint16_t>(p.base + kData));
  pc_->In(static_cast<uint16_t>(p.base + kInterruptId));
}

bool UartBackend::OpenPort(int port, uint16_t inSize, uint16_t outSize) {
  if (!ValidPort(port) || ports_[static_cast<size_t>(port - 1)].open) return false;
  UartPort& p = ports_[static_cast<size_t>(port - 1)];
  // A line the two controllers do not have cannot be hooked; nor can a ring hold nothing.
  if (p.irq > 15 || inSize == 0 || outSize == 0) return false;
  auto& pc = *pc_;
  InterruptsOff off(pc);
  // Has to be read before the next line overwrites the register; ClosePort writes it back.
  savedInterruptEnable_ = pc.In(static_cast<uint16_t>(p.base + kInterruptEnable));
  pc.Out(static_cast<uint16_t>(p.base + kInterruptEnable), kInterruptsAtOpen);
  ClearPendingConditions(p);

  uint8_t vector = VectorOf(p.irq);
  // SendEndOfInterrupt has no port to ask, so it goes by this flag.
  secondController_ = p.irq >= 8;
  // Only a handler that is not already ours is remembered, so a second port
  // on the line, or the same port opened again, gives the right one back.
  if (pc.GetVector(vector) != OwnVector()) {
    savedVectors_[p.irq] = pc.GetVector(vector);
    pc.SetVector(vector, OwnVector());
  }
  if (p.irq < 8) {
    pc.Out(kMasterMask, static_cast<uint8_t>(pc.In(kMasterMask) & ~(1u << p.irq)));
  } else {
    pc.Out(kSlaveMask, static_cast<uint8_t>(pc.In(kSlaveMask) & ~(1u << (p.irq - 8))));
    pc.Out(kMasterMask, static_cast<uint8_t>(pc.In(kMasterMask) & ~0x04u));
  }
  pc.Out(static_cast<uint16_t>(p.base + kModemControl), kModemControlOn);

  p.inSize = inSize;
  p.outSize = outSize;
  p.in.assign(inSize, 0);
  p.out.assign(outSize, 0);
  // Equal indexes can mean an empty ring or a full one; the status flags tell which, so the two
  // are always set together.
  p.inHead = p.inTail = p.outHead = p.outTail = p.outCount = 0;
  p.status = kInputEmpty | kOutputEmpty;
  p.open = true;
  return true;
}

void UartBackend::LineSettings(int port, int32_t speed, int dataBits, char parity, int stopBits) {
  UartPort* p = OpenPortAt(port);
  if (!p) return;
  auto& pc = *pc_;
  uint16_t divisor = UartDivisor(speed);
  // Word length takes the low two bits, and a length outside 5 to 8 counts as 8. With 7 data bits,
  // parity 'E' and one stop bit this comes to 0x02 | 0x18 = 0x1A.
  uint8_t control = dataBits >= 5 && dataBits <= 8 ? static_cast<uint8_t>(dataBits - 5) : 3;
  switch (parity) {
    case 'O': control |= 0x08; break;
    case 'E': control |= 0x18; break;
    case 'M': control |= 0x28; break;
    case 'S': control |= 0x38; break;
    default: break;
  }
  if (stopBits == 2) control |= 0x04;
  // While the divisor latch is open, the data and interrupt enable addresses reach the divisor. A
  // handler running in between would read or write the wrong register.
  InterruptsOff off(pc);
  pc.In(static_cast<uint16_t>(p->base + kLineStatus));
  pc.In(static_cast<uint16_t>(p->base + kData));
  pc.Out(static_cast<uint16_t>(p->base + kLineControl), control);
  // Bit 7 opens the latch: the next two writes set the divisor's low and high bytes, and writing
  // the control value without the bit closes it again.
  pc.Out(static_cast<uint16_t>(p->base + kLineControl), static_cast<uint8_t>(control | 0x80));
  pc.Out(static_cast<uint16_t>(p->base + kData), static_cast<uint8_t>(divisor & 0xFF));
  pc.Out(static_cast<uint16_t>(p->base + kInterruptEnable), static_cast<uint8_t>(divisor >> 8));
  pc.Out(static_cast<uint16_t>(p->base + kLineControl), control);
  ClearPendingConditions(*p);
  pc.Out(static_cast<uint16_t>(p->base + kModemControl), kModemControlOn);
  PurgeInput(port);
  PurgeOutputRing(port);
  pc.Out(kMasterCommand, kEndOfInterrupt);
  if (p->irq >= 8) pc.Out(kSlaveCommand, kEndOfInterrupt);
}

void UartBackend::QueueByte(int port, uint8_t byte) {
  UartPort* p = OpenPortAt(port);
  if (!p) return;
  auto& pc = *pc_;
  // Interrupts must still be on here, as only the handler makes room in the ring. Lost carrier or
  // the time limit ends a wait that would not end by itself.
  while (p->status & kOutputFull) {
    if (!(pc.In(static_cast<uint16_t>(p->base + kModemStatus)) & kDcd)) platform::EndProgram(0);
    CheckTimeWhileWaiting(door_);
    pc.Pause(1);
  }
  // The handler must not run before kOutputEmpty is cleared below: it would take the ring for
  // empty, switch the transmit interrupt off and leave the byte lying there.
  InterruptsOff off(pc);
  p->outHead = Next(p->outHead, p->outSize);
  p->out[p->outHead] = byte;
  ++p->outCount;
  // The head has caught up with the tail, so every place is taken. After a purge a ring of 4 fills
  // places 1, 2, 3 and 0.
  if (p->outHead == p->outTail) p->status |= kOutputFull;
  uint16_t ier = static_cast<uint16_t>(p->base + kInterruptEnable);
  pc.Out(ier, static_cast<uint8_t>(pc.In(ier) | kTransmitInterrupt));
  p->status &= static_cast<uint8_t>(~kOutputEmpty);
}

// Returns 0 for an empty ring as well as for a received zero byte; ByteWaiting tells them apart
// beforehand.
uint8_t UartBackend::TakeByte(int port) {
  UartPort* p = OpenPortAt(port);
  if (!p) return 0;
  InterruptsOff off(*pc_);
  if (p->status & kInputEmpty) return 0;
  p->inTail = Next(p->inTail, p->inSize);
  uint8_t byte = p->in[p->inTail];
  p->status &= static_cast<uint8_t>(~(kInputFull | kInputLost));
  if (p->inTail == p->inHead) p->status |= kInputEmpty;
  return byte;
}

void UartBackend::PurgeInput(int port) {
  UartPort* p = OpenPortAt(port);
  if (!p) return;
  InterruptsOff off(*pc_);
  p->inHead = p->inTail = 0;
  p->status |= kInputEmpty;
  p->status &= static_cast<uint8_t>(~(kInputFull | kInputLost));
  ClearPendingConditions(*p);
}

// Leaves the transmit interrupt as it is. If it is on, the handler finds the ring empty at the
// next one, sends nothing and switches it off.
void UartBackend::PurgeOutputRing(int port) {
  UartPort* p = OpenPortAt(port);
  if (!p) return;
  InterruptsOff off(*pc_);
  p->outHead = p->outTail = p->outCount = 0;
  p->status |= kOutputEmpty;
  p->status &= static_cast<uint8_t>(~(kOutputFull | kOutputLost));
}

void UartBackend::ClosePort(int port) {
  UartPort* p = OpenPortAt(port);
  if (!p) return;
  auto& pc = *pc_;
  InterruptsOff off(pc);
  pc.Out(static_cast<uint16_t>(p->base + kInterruptEnable), savedInterruptEnable_);
  p->open = false;
  // Comes after open is cleared, so the port does not count itself. While another open port uses
  // the line, its mask and vector must stay.
  bool shared = std::any_of(ports_.begin(), ports_.end(), [&](const UartPort& o) { return o.open && o.irq == p->irq; });
  if (!shared) {
    if (p->irq < 8) {
      pc.Out(kMasterMask, static_cast<uint8_t>(pc.In(kMasterMask) | (1u << p->irq)));
    } else {
      pc.Out(kSlaveMask, static_cast<uint8_t>(pc.In(kSlaveMask) | (1u << (p->irq - 8))));
    }
    pc.SetVector(VectorOf(p->irq), savedVectors_[p->irq]);
  }
  ClearPendingConditions(*p);
  p->in.clear();
  p->in.shrink_to_fit();
  p->out.clear();
  p->out.shrink_to_fit();
  // The modem control register is left alone: DTR and RTS stay on.
}

void UartBackend::InterruptEntry(void* self) { static_cast<UartBackend*>(self)->HandleInterrupt(); }

void UartBackend::SendEndOfInterrupt() {
  pc_->Out(kMasterCommand, kEndOfInterrupt);
  if (secondController_) pc_->Out(kSlaveCommand, kEndOfInterrupt);
}

// Serves one cause at a time and then looks at the ports again from the first. The end of
// interrupt goes out only when no open port has anything pending, so one call can serve several
// ports and causes.
void UartBackend::HandleInterrupt() {
  auto& pc = *pc_;
  for (;;) {
    UartPort* p = nullptr;
    uint8_t id = 1;
    for (auto& candidate : ports_) {
      if (!candidate.open) continue;
      // Bit 0 of the identification is clear while a cause is pending, so an odd value means
      // nothing to do at this port.
      id = pc.In(static_cast<uint16_t>(candidate.base + kInterruptId));
      if (!(id & 1)) {
        p = &candidate;
        break;
      }
    }
    if (!p) {
      SendEndOfInterrupt();
      return;
    }
    uint16_t ier = static_cast<uint16_t>(p->base + kInterruptEnable);
    // Switching the enable bit off and on makes the UART raise its transmitter-empty interrupt
    // again if the transmitter is free. The old value is written back, so a disabled interrupt
    // stays disabled.
    auto toggleTransmitInterrupt = [&] {
      uint8_t value = pc.In(ier);
      pc.Out(ier, static_cast<uint8_t>(value & ~kTransmitInterrupt));
      pc.Out(ier, value);
    };
    switch (id) {
      case 6:  // line status
        pc.In(static_cast<uint16_t>(p->base + kLineStatus));
        toggleTransmitInterrupt();
        break;
      case 4: {  // received data
        // The byte is read even when the ring is full, since the read is what ends the interrupt;
        // it is then dropped and kInputLost set.
        uint8_t byte = pc.In(static_cast<uint16_t>(p->base + kData));
        if (p->status & kInputFull) {
          p->status |= kInputLost;
        } else {
          p->status &= static_cast<uint8_t>(~kInputEmpty);
          p->inHead = Next(p->inHead, p->inSize);
          p->in[p->inHead] = byte;
          if (p->inHead == p->inTail) p->status |= kInputFull;
        }
        toggleTransmitInterrupt();
        break;
      }
      case 2:  // transmitter empty
        // The tail moves before the read because QueueByte moves the head before its write.
        if (!(p->status & kOutputEmpty)) {
          p->outTail = Next(p->outTail, p->outSize);
          --p->outCount;
          pc.Out(static_cast<uint16_t>(p->base + kData), p->out[p->outTail]);
          if (p->outTail == p->outHead) p->status |= kOutputEmpty;
        }
        p->status &= static_cast<uint8_t>(~(kOutputFull | kOutputLost));
        [[fallthrough]];
      case 0: {  // modem status
        pc.In(static_cast<uint16_t>(p->base + kModemStatus));
        uint8_t value = pc.In(ier);
        // Decides anew whether the transmit interrupt is needed: off with an empty ring, on while
        // bytes remain.
        pc.Out(ier, (p->status & kOutputEmpty) ? static_cast<uint8_t>(value & ~kTransmitInterrupt)
                                               : static_cast<uint8_t>(value | kTransmitInterrupt));
        break;
      }
      default: break;
    }
  }
}

bool UartBackend::OpenChannel(int port) {
  // At most one port stays open this way, which suits the single saved interrupt enable value and
  // controller flag.
  for (int n = 1; n <= 4; ++n) ClosePort(n);
  return OpenPort(port, door_.channel.InBufferSize, door_.channel.OutBufferSize);
}

void UartBackend::SetSpeed(int32_t speed) { LineSettings(door_.channel.ChannelPort, speed, 8, 'N', 1); }

// Waits until the caller's side allows sending and the transmitter is free, and only then queues
// the byte. The carrier is looked at only while the line is not ready.
void UartBackend::SendByte(uint8_t byte) {
  int port = door_.channel.ChannelPort;
  UartPort* p = OpenPortAt(port);
  if (!p) return;
  auto& pc = *pc_;
  for (;;) {
    uint8_t msr = pc.In(static_cast<uint16_t>(p->base + kModemStatus));
    uint8_t lsr = pc.In(static_cast<uint16_t>(p->base + kLineStatus));
    if ((msr & kCts) && (lsr & kTransmitterEmpty)) break;
    if (!(msr & kDcd)) platform::EndProgram(0);
    // A caller who stops reading would otherwise hold the node for ever.
    CheckTimeWhileWaiting(door_);
    pc.Pause(1);
  }
  QueueByte(port, byte);
}

uint8_t UartBackend::ReceiveByte() { return TakeByte(door_.channel.ChannelPort); }

bool UartBackend::ByteWaiting() {
  UartPort* p = OpenPortAt(door_.channel.ChannelPort);
  return p && !(p->status & kInputEmpty);
}

bool UartBackend::CarrierDetected() {
  UartPort* p = OpenPortAt(door_.channel.ChannelPort);
  return p && (pc_->In(static_cast<uint16_t>(p->base + kModemStatus)) & kDcd);
}

void UartBackend::DrainOutput() {
  UartPort* p = OpenPortAt(door_.channel.ChannelPort);
  if (!p) return;
  auto& pc = *pc_;
  for (;;) {
    bool empty = p->status & kOutputEmpty;
    // An empty ring is not enough: the transmit interrupt must be off too, which the handler sees
    // to after the last byte.
    if (empty && !(pc.In(static_cast<uint16_t>(p->base + kInterruptEnable)) & kTransmitInterrupt)) break;
    if (!(pc.In(static_cast<uint16_t>(p->base + kModemStatus)) & kDcd)) platform::EndProgram(0);
    CheckTimeWhileWaiting(door_);
    pc.Pause(1);
  }
  // The ring is empty, but the line may still hold bytes. Once the call is ending for time, the
  // wait shrinks to what is left of the grace.
  pc.FlushLine(WaitWithinGrace(door_, kDrainLineMs));
}

void UartBackend::PurgeOutput() { PurgeOutputRing(door_.channel.ChannelPort); }

bool UartBackend::PurgeInput() {
  // Asked before anything is thrown away, or the answer would be lost.
  bool dropped = ByteWaiting();
  // What the line holds has not reached the ring yet: it goes first, byte by
  // byte through the UART would take long.
  if (platform::Line* line = pc_->line()) dropped = line->DiscardInput() || dropped;
  PurgeInput(door_.channel.ChannelPort);
  return dropped;
}

void UartBackend::CloseChannel() { ClosePort(door_.channel.ChannelPort); }

void UartBackend::Flush() {
  pc_->Service();
  pc_->FlushLine(0);
}

}  // namespace zw::door
