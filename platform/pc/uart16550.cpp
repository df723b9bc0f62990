#include "platform/pc/uart16550.h"

namespace zw::platform {
namespace {
constexpr uint8_t kDlab = 0x80;
constexpr uint8_t kTransmitInterrupt = 0x02;
constexpr long kClockRate = 115200;
}  // namespace

Uart16550::Uart16550(uint16_t base, Line* line) : base_(base), line_(line) {
  if (line_) {
    dcd_ = line_->Carrier();
    cts_ = line_->Cts();
  }
  wasEmpty_ = TransmitterEmpty();
}

bool Uart16550::TransmitterEmpty() const { return !thrHeld_ && (!line_ || line_->CanSend()); }

void Uart16550::NoteTransmitter() {
  bool empty = TransmitterEmpty();
  if (empty && !wasEmpty_) threPending_ = true;
  if (!empty) threPending_ = false;  // the line stopped taking bytes: nothing to ask for
  wasEmpty_ = empty;
}

void Uart16550::Refill() {
  if (rbrFull_ || !line_ || !line_->InputWaiting()) return;
  int byte = line_->TakeByte();
  if (byte < 0) return;
  rbr_ = static_cast<uint8_t>(byte);
  rbrFull_ = true;
}

void Uart16550::Update() {
  if (!line_) return;
  Refill();
  if (thrHeld_ && line_->CanSend()) {
    line_->Send(thr_);
    thrHeld_ = false;
  }
  NoteTransmitter();
  bool dcd = line_->Carrier(), cts = line_->Cts();
  if (dcd != dcd_) modemDelta_ |= 0x08;
  if (cts != cts_) modemDelta_ |= 0x01;
  dcd_ = dcd;
  cts_ = cts;
}

uint8_t Uart16550::PendingId() const {
  if (rbrFull_ && (ier_ & 0x01)) return 4;
  if (threPending_ && (ier_ & kTransmitInterrupt)) return 2;
  if (modemDelta_ && (ier_ & 0x08)) return 0;
  return 1;
}

uint8_t Uart16550::LineStatus() const {
  uint8_t lsr = rbrFull_ ? 0x01 : 0x00;
  if (TransmitterEmpty()) lsr |= 0x60;
  return lsr;
}

uint8_t Uart16550::Read(uint8_t offset) {
  switch (offset & 7) {
    case kData:
      if (lcr_ & kDlab) return dll_;
      if (rbrFull_) {
        rbrFull_ = false;
        uint8_t byte = rbr_;
        Refill();
        return byte;
      }
      return rbr_;
    case kInterruptEnable: return (lcr_ & kDlab) ? dlm_ : ier_;
    case kInterruptId: {
      uint8_t id = PendingId();
      if (id == 2) threPending_ = false;  // reading it is the acknowledgement
      return id;
    }
    case kLineControl: return lcr_;
    case kModemControl: return mcr_;
    case kLineStatus: return LineStatus();
    case kModemStatus: {
      uint8_t msr = modemDelta_;
      modemDelta_ = 0;
      if (line_) {
        msr |= 0x20;  // DSR: the line is there
        if (cts_) msr |= 0x10;
        if (dcd_) msr |= 0x80;
      }
      return msr;
    }
    default: return scratch_;
  }
}

void Uart16550::Write(uint8_t offset, uint8_t value) {
  switch (offset & 7) {
    case kData:
      if (lcr_ & kDlab) {
        dll_ = value;
        return;
      }
      threPending_ = false;
      if (line_ && !thrHeld_ && line_->CanSend()) {
        line_->Send(value);
      } else if (line_) {
        thr_ = value;
        thrHeld_ = true;
      }  // a port with nothing behind it sends into the void
      wasEmpty_ = false;
      NoteTransmitter();
      return;
    case kInterruptEnable:
      if (lcr_ & kDlab) {
        dlm_ = value;
        return;
      }
      // Switching the transmitter interrupt on while the transmitter is empty raises it at once.
      if ((value & kTransmitInterrupt) && !(ier_ & kTransmitInterrupt) && TransmitterEmpty()) threPending_ = true;
      ier_ = value & 0x0F;
      return;
    case kInterruptId: return;  // FIFO control: no FIFOs here
    case kLineControl: {
      bool latchClosed = (lcr_ & kDlab) && !(value & kDlab);
      lcr_ = value;
      if (latchClosed && line_ && divisor() != 0) line_->SetSpeed(kClockRate / divisor());
      return;
    }
    case kModemControl: mcr_ = value & 0x1F; return;
    case kScratch: scratch_ = value; return;
    default: return;  // line and modem status are read-only
  }
}

}  // namespace zw::platform
