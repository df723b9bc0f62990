#include "platform/pc/uart16550.h"

namespace zw::platform {
namespace {
constexpr uint8_t kDlab = 0x80;
constexpr uint8_t kTransmitInterrupt = 0x02;
constexpr long kClockRate = 115200;
}  // namespace

Uart16550::Uart16550(uint16_t base, Line* line) : Base_(base), Line_(line) {
  if (Line_) {
    Dcd_ = Line_->Carrier();
    Cts_ = Line_->Cts();
  }
  WasEmpty_ = TransmitterEmpty();
}

bool Uart16550::TransmitterEmpty() const { return !ThrHeld_ && (!Line_ || Line_->CanSend()); }

void Uart16550::NoteTransmitter() { NoteTransmitter(TransmitterEmpty()); }

void Uart16550::NoteTransmitter(bool empty) {
  if (empty && !WasEmpty_) ThrePending_ = true;
  if (!empty) ThrePending_ = false;  // the line stopped taking bytes: nothing to ask for
  WasEmpty_ = empty;
}

void Uart16550::Refill() {
  if (RbrFull_ || !Line_ || !Line_->InputWaiting()) return;
  int byte = Line_->TakeByte();
  if (byte < 0) return;
  Rbr_ = static_cast<uint8_t>(byte);
  RbrFull_ = true;
}

void Uart16550::Update() {
  if (!Line_) return;
  // The byte taken first: taking it may be what ends the carrier.
  Refill();
  Line::State line = Line_->Look();
  if (ThrHeld_ && line.CanSend) {
    Line_->Send(Thr_);
    ThrHeld_ = false;
    line.CanSend = Line_->CanSend();
  }
  NoteTransmitter(!ThrHeld_ && line.CanSend);
  bool dcd = line.Carrier, cts = line.Cts;
  if (dcd != Dcd_) ModemDelta_ |= 0x08;
  if (cts != Cts_) ModemDelta_ |= 0x01;
  Dcd_ = dcd;
  Cts_ = cts;
}

size_t Uart16550::SendWhileIdle(std::string_view bytes) {
  if (!Line_ || (Ier_ & kTransmitInterrupt) || RbrFull_ || ThrHeld_ || ModemDelta_ || !Dcd_ || !Cts_) return 0;
  // A byte received, a modem change or a full line would each be seen at the next register access.
  size_t sent = Line_->SendRun(bytes);
  if (sent > 0) {
    WasEmpty_ = false;
    NoteTransmitter();
  }
  return sent;
}

uint8_t Uart16550::PendingId() const {
  if (RbrFull_ && (Ier_ & 0x01)) return 4;
  if (ThrePending_ && (Ier_ & kTransmitInterrupt)) return 2;
  if (ModemDelta_ && (Ier_ & 0x08)) return 0;
  return 1;
}

uint8_t Uart16550::LineStatus() const {
  uint8_t lsr = RbrFull_ ? 0x01 : 0x00;
  if (TransmitterEmpty()) lsr |= 0x60;
  return lsr;
}

uint8_t Uart16550::Read(uint8_t offset) {
  switch (offset & 7) {
    case kData:
      if (Lcr_ & kDlab) return Dll_;
      if (RbrFull_) {
        RbrFull_ = false;
        uint8_t byte = Rbr_;
        Refill();
        return byte;
      }
      return Rbr_;
    case kInterruptEnable: return (Lcr_ & kDlab) ? Dlm_ : Ier_;
    case kInterruptId: {
      uint8_t id = PendingId();
      if (id == 2) ThrePending_ = false;  // reading it is the acknowledgement
      return id;
    }
    case kLineControl: return Lcr_;
    case kModemControl: return Mcr_;
    case kLineStatus: return LineStatus();
    case kModemStatus: {
      uint8_t msr = ModemDelta_;
      ModemDelta_ = 0;
      if (Line_) {
        msr |= 0x20;  // DSR: the line is there
        if (Cts_) msr |= 0x10;
        if (Dcd_) msr |= 0x80;
      }
      return msr;
    }
    default: return Scratch_;
  }
}

void Uart16550::Write(uint8_t offset, uint8_t value) {
  switch (offset & 7) {
    case kData:
      if (Lcr_ & kDlab) {
        Dll_ = value;
        return;
      }
      ThrePending_ = false;
      if (Line_ && !ThrHeld_ && Line_->CanSend()) {
        Line_->Send(value);
      } else if (Line_) {
        Thr_ = value;
        ThrHeld_ = true;
      }  // a port with nothing behind it sends into the void
      WasEmpty_ = false;
      NoteTransmitter();
      return;
    case kInterruptEnable:
      if (Lcr_ & kDlab) {
        Dlm_ = value;
        return;
      }
      // Switching the transmitter interrupt on while the transmitter is empty raises it at once.
      if ((value & kTransmitInterrupt) && !(Ier_ & kTransmitInterrupt) && TransmitterEmpty()) ThrePending_ = true;
      Ier_ = value & 0x0F;
      return;
    case kInterruptId: return;  // FIFO control: no FIFOs here
    case kLineControl: {
      bool latchClosed = (Lcr_ & kDlab) && !(value & kDlab);
      Lcr_ = value;
      if (latchClosed && Line_ && divisor() != 0) Line_->SetSpeed(kClockRate / divisor());
      return;
    }
    case kModemControl: Mcr_ = value & 0x1F; return;
    case kScratch: Scratch_ = value; return;
    default: return;  // line and modem status are read-only
  }
}

}  // namespace zw::platform
