// The serial channel: the few operations the runtime uses to talk over the
// caller's line, dispatched to the FOSSIL or the UART back end.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace zw::serial {

enum class SerialDriver { Uart, Fossil };

// COM1-COM4 as a PC has them, until keys PORT1-PORT4 say otherwise.
inline constexpr std::array<uint16_t, 4> kDefaultPortBase = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
inline constexpr std::array<uint8_t, 4> kDefaultPortIrq = {4, 3, 4, 3};

// What a driver takes from the program that runs it: where the ports are,
// how large its rings are, whether the BBS has set the FOSSIL up, and the
// waits' callbacks, through which the time limit ends a wait for the line.
struct DriverContext {
  std::array<uint16_t, 4> PortBase = kDefaultPortBase;
  std::array<uint8_t, 4> PortIrq = kDefaultPortIrq;
  uint16_t InBufferSize = 2048;
  uint16_t OutBufferSize = 2048;
  bool FossilPreset = false;
  // Called at every turn of a wait for the line; it may end the program.
  std::function<void()> WhileWaiting = [] {};
  // How long a last wait of `ms` may take (the call's grace).
  std::function<int(int ms)> WithinGrace = [](int ms) { return ms; };
};

class ChannelBackend {
 public:
  virtual ~ChannelBackend() = default;
  virtual bool OpenChannel(int port) = 0;  // true: FossilReady
  virtual void SetSpeed(int32_t speed) = 0;
  virtual void SendByte(uint8_t byte) = 0;
  // The bytes in order, as SendByte would send each.
  virtual void SendBytes(std::string_view bytes) {
    for (char c : bytes) SendByte(static_cast<uint8_t>(c));
  }
  virtual uint8_t ReceiveByte() = 0;  // 0 when none
  virtual bool ByteWaiting() = 0;
  virtual bool CarrierDetected() = 0;
  virtual void DrainOutput() = 0;
  virtual void PurgeOutput() = 0;
  virtual void CloseChannel() = 0;
  // Sends what is queued for the line before a wait (a no-op where bytes leave at once).
  virtual void Flush() {}
  // Takes what arrived while the program waited (a delay, a time slice).
  virtual void CatchUp() {}
  // Drops every byte received and not yet taken; true when there was one.
  virtual bool PurgeInput() { return false; }
};

struct SerialChannel {
  SerialDriver Driver = SerialDriver::Uart;
  bool FossilReady = false;
  bool ChannelOpen = false;
  std::unique_ptr<ChannelBackend> Backend;  // none until the line is opened
};

bool OpenChannel(SerialChannel& channel, int port);
void SetSpeed(SerialChannel& channel, int32_t speed);
void SendByte(SerialChannel& channel, uint8_t byte);
void SendBytes(SerialChannel& channel, std::string_view bytes);
uint8_t ReceiveByte(SerialChannel& channel);
bool ByteWaiting(SerialChannel& channel);
bool CarrierDetected(SerialChannel& channel);
void DrainOutput(SerialChannel& channel);
void PurgeOutput(SerialChannel& channel);
void CloseChannel(SerialChannel& channel);
void FlushChannel(SerialChannel& channel);
void CatchUpChannel(SerialChannel& channel);
bool PurgeInput(SerialChannel& channel);

}  // namespace zw::serial
