// The channel's own interrupt-driven driver for 8250/16450/16550 UARTs,
// written against the PC's registers: rings filled and drained by the
// interrupt handler, the program's side behind interrupts-off sections.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pc/pc_devices.h"
#include "serial/channel.h"

namespace zw::serial {

struct UartPort {
  uint16_t Base = 0;
  uint8_t Irq = 0;
  std::vector<uint8_t> In, Out;
  uint16_t InSize = 0, OutSize = 0;
  uint16_t InHead = 0, InTail = 0, OutHead = 0, OutTail = 0;
  uint16_t OutCount = 0;
  uint8_t Status = 5;
  bool Open = false;
};

namespace uart_status {
constexpr uint8_t kInputEmpty = 0x01, kInputFull = 0x02, kOutputEmpty = 0x04, kOutputFull = 0x08, kInputLost = 0x10,
                  kOutputLost = 0x20;
}

class UartBackend : public ChannelBackend {
 public:
  // Base addresses and interrupt lines of COM1-COM4 come from the context.
  UartBackend(DriverContext context, std::unique_ptr<platform::PcDevices> pc);
  ~UartBackend() override;

  bool OpenChannel(int port) override;
  void SetSpeed(int32_t speed) override;
  void SendByte(uint8_t byte) override;
  void SendBytes(std::string_view bytes) override;
  uint8_t ReceiveByte() override;
  bool ByteWaiting() override;
  bool CarrierDetected() override;
  void DrainOutput() override;
  void PurgeOutput() override;
  void CloseChannel() override;
  void Flush() override;
  void CatchUp() override { Pc_->Service(); }
  bool PurgeInput() override;

  // The driver's operations on one port (1-4).
  bool OpenPort(int port, uint16_t inSize, uint16_t outSize);
  void LineSettings(int port, int32_t speed, int dataBits, char parity, int stopBits);
  void QueueByte(int port, uint8_t byte);
  uint8_t TakeByte(int port);
  void PurgeInput(int port);
  void PurgeOutputRing(int port);
  void ClosePort(int port);

  const UartPort& port(int n) const { return Ports_[static_cast<size_t>(n - 1)]; }
  platform::PcDevices& pc() { return *Pc_; }

 private:
  static void InterruptEntry(void* self);
  void HandleInterrupt();
  void ClearPendingConditions(const UartPort& p);
  void SendEndOfInterrupt();
  UartPort* OpenPortAt(int port);
  bool ValidPort(int port) const { return port >= 1 && port <= 4; }
  platform::InterruptVector OwnVector() { return {&UartBackend::InterruptEntry, this}; }

  DriverContext Context_;
  int Port_ = 1;  // the one OpenChannel opened last
  std::unique_ptr<platform::PcDevices> Pc_;
  std::array<UartPort, 4> Ports_;
  std::array<platform::InterruptVector, 16> SavedVectors_{};
  uint8_t SavedInterruptEnable_ = 0;
  bool SecondController_ = false;
};

// 115200 / speed rounded to the nearest whole number, the speed first kept
// within 300-115200.
uint16_t UartDivisor(int32_t speed);

}  // namespace zw::serial
