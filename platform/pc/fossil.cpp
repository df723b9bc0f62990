#include "platform/pc/fossil.h"

#include "platform/line/idle.h"
#include "platform/screen/keyboard.h"

namespace zw::platform {
namespace {
// How long one wait of a waiting function blocks before it looks again.
constexpr int kWaitSliceMs = 10;
}  // namespace

Line* FossilDriver::PortLine(const FossilRegisters& regs) const {
  return Line_ && static_cast<int>(regs.Dx) == WiredPort_ ? Line_ : nullptr;
}

uint16_t FossilDriver::Status(Line* line) {
  if (!line) return kModemAlways;
  line->Pump();
  uint8_t port = 0, modem = kModemAlways | kDsr;
  if (line->InputWaiting()) port |= kDataReady;
  if (line->CanSend()) port |= kRoom;
  if (!line->OutputPending()) port |= kAllSent;
  if (line->Cts()) modem |= kCts;
  if (line->Carrier()) modem |= kDcd;
  return static_cast<uint16_t>((port << 8) | modem);
}

void FossilDriver::Call(FossilRegisters& regs) {
  uint8_t function = regs.ah();
  if (function < 16) ++Calls_[function];
  Line* line = PortLine(regs);
  switch (function) {
    case 0x00:
      // The BBS set the line's speed; like a driver with its port locked,
      // this one keeps it (the codes cannot say 57600 or more anyway).
      LastRateCode_ = regs.al();
      regs.Ax = Status(line);
      break;
    case 0x01: {  // transmit with wait
      while (line && line->Carrier() && !(line->CanSend() && line->Cts())) line->Flush(kWaitSliceMs);
      if (line && line->Carrier()) {
        line->Send(regs.al());
        regs.Ax = Status(line);
      } else {
        regs.Ax = static_cast<uint16_t>(Status(line) | (kTimeout << 8));
      }
      break;
    }
    case 0x02: {  // receive with wait
      NoKeyboard none;
      while (line && line->Carrier() && !line->InputWaiting()) WaitForInput(Clock_, none, line, kWaitSliceMs);
      int byte = line ? line->TakeByte() : -1;
      regs.Ax = byte < 0 ? static_cast<uint16_t>(kTimeout << 8) : static_cast<uint16_t>(byte);
      break;
    }
    case 0x03: regs.Ax = Status(line); break;
    case 0x04:
      if (regs.Dx > 3) break;  // not a port of this driver: no answer
      Initialised_ = true;
      Dtr_ = true;
      regs.Ax = kSignature;
      regs.Bx = 0x050B;  // revision 5, functions up to 0Bh
      break;
    case 0x05:
      Initialised_ = false;  // DTR is left as it is
      break;
    case 0x06: Dtr_ = regs.al() != 0; break;
    case 0x07:
      regs.Ax = 0x121C;  // timer tick interrupt 1Ch, 18 ticks a second
      regs.Dx = 55;      // milliseconds a tick
      break;
    case 0x08:  // flush output: waits until all is sent
      while (line && line->Carrier() && !line->Flush(kWaitSliceMs)) {
      }
      break;
    case 0x09:
      if (line) line->PurgeOutput();
      break;
    case 0x0A:
      if (line) line->DiscardInput();
      break;
    case 0x0B:  // transmit no wait: AX 1 when the byte was taken
      if (line && line->Carrier() && line->CanSend() && line->Cts()) {
        line->Send(regs.al());
        regs.Ax = 1;
      } else {
        regs.Ax = 0;
      }
      break;
    default: break;
  }
}

}  // namespace zw::platform
