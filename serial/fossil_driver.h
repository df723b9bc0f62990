// The channel over a FOSSIL driver (software interrupt 14h).
#pragma once
#include <cstdint>
#include <memory>

#include "platform/pc/pc_devices.h"
#include "serial/channel.h"

namespace zw::serial {

class FossilBackend : public ChannelBackend {
 public:
  FossilBackend(DriverContext context, std::unique_ptr<platform::PcDevices> pc);

  bool OpenChannel(int port) override;
  void SetSpeed(int32_t speed) override;
  void SendByte(uint8_t byte) override;
  uint8_t ReceiveByte() override;
  bool ByteWaiting() override;
  bool CarrierDetected() override;
  void DrainOutput() override;
  void PurgeOutput() override;
  void CloseChannel() override;
  void Flush() override { Pc_->FlushLine(0); }
  bool PurgeInput() override;

  platform::PcDevices& pc() { return *Pc_; }

 private:
  platform::FossilRegisters Call(uint8_t function, uint8_t al = 0, uint16_t bx = 0);
  DriverContext Context_;
  int Port_ = 1;  // the one OpenChannel opened last
  std::unique_ptr<platform::PcDevices> Pc_;
};

// The code of function 00h for a speed (8 data bits, no parity, 1 stop bit).
uint8_t FossilSpeedCode(int32_t speed);

}  // namespace zw::serial
