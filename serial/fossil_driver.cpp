#include "serial/fossil_driver.h"

namespace zw::serial {
namespace {
constexpr uint8_t kSetRate = 0x00, kReceive = 0x02, kStatus = 0x03, kInit = 0x04, kDeinit = 0x05, kFlushOutput = 0x08,
                  kPurgeOutput = 0x09, kPurgeInput = 0x0A, kTransmitNoWait = 0x0B;
constexpr uint8_t kDataReady = 0x01, kAllSent = 0x40, kCarrier = 0x80;
// How long one wait for the line blocks before the carrier and the time are looked at again.
constexpr int kWaitSliceMs = 10;
}  // namespace

uint8_t FossilSpeedCode(int32_t speed) {
  switch (speed) {
    case 300: return 0x43;
    case 600: return 0x63;
    case 1200: return 0x83;
    case 2400: return 0xA3;
    case 4800: return 0xC3;
    case 9600: return 0xE3;
    case 19200: return 0x03;
    case 38400: return 0x23;
    case 57600: return 0x43;
    case 76800: return 0x63;
    case 115200: return 0x83;
    default: return 0x03;
  }
}

FossilBackend::FossilBackend(DriverContext context, std::unique_ptr<platform::PcDevices> pc)
    : Context_(std::move(context)), Pc_(std::move(pc)) {}

platform::FossilRegisters FossilBackend::Call(uint8_t function, uint8_t al, uint16_t bx) {
  platform::FossilRegisters regs;
  regs.Ax = static_cast<uint16_t>((function << 8) | al);
  regs.Bx = bx;
  regs.Dx = static_cast<uint16_t>(Port_ - 1);
  Pc_->Int14(regs);
  return regs;
}

bool FossilBackend::OpenChannel(int port) {
  Port_ = port;
  if (Context_.FossilPreset) {
    Call(kPurgeOutput);
    Call(kPurgeInput);
    return true;
  }
  Call(kDeinit);
  return Call(kInit).Ax == platform::FossilDriver::kSignature;
}

void FossilBackend::SetSpeed(int32_t speed) {
  if (!Context_.FossilPreset) Call(kSetRate, FossilSpeedCode(speed));
}

// Transmit with wait, the wait done here rather than inside the driver, so
// the time limit holds while a caller does not read.
void FossilBackend::SendByte(uint8_t byte) {
  while (Call(kTransmitNoWait, byte).Ax == 0) {
    if (!(Call(kStatus).al() & kCarrier)) return;  // as the driver's own wait times out
    Context_.WhileWaiting();
    Pc_->Pause(kWaitSliceMs);
  }
}

uint8_t FossilBackend::ReceiveByte() {
  if (!(Call(kStatus).ah() & kDataReady)) return 0;
  return Call(kReceive).al();
}

bool FossilBackend::ByteWaiting() { return Call(kStatus).ah() & kDataReady; }

bool FossilBackend::CarrierDetected() { return Call(kStatus).al() & kCarrier; }

void FossilBackend::DrainOutput() {
  for (;;) {
    platform::FossilRegisters status = Call(kStatus);
    if (!(status.al() & kCarrier) || (status.ah() & kAllSent)) break;
    Context_.WhileWaiting();
    Pc_->Pause(kWaitSliceMs);
  }
  Call(kFlushOutput);
}

void FossilBackend::PurgeOutput() { Call(kPurgeOutput); }

bool FossilBackend::PurgeInput() {
  bool dropped = ByteWaiting();
  Call(kPurgeInput);
  return dropped;
}

void FossilBackend::CloseChannel() {
  if (!Context_.FossilPreset) Call(kDeinit);
}

}  // namespace zw::serial
