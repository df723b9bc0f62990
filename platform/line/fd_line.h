// The caller's line over file descriptors: a connected socket, a pipe, a
// terminal or pseudo-terminal, or a serial device. Non-blocking; output is
// kept in user space until a wait, so a whole screen leaves in one write.
#pragma once
#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/line/line.h"
#include "platform/line/telnet.h"
#include "text/cp437.h"

namespace zw::platform {

// The modem's DCD and CTS. A pseudo-terminal, a socket or a pipe has none;
// tests put a fake in front of a pseudo-terminal pair to drop them.
class ModemLines {
 public:
  virtual ~ModemLines() = default;
  struct State {
    bool Dcd = true, Cts = true;
  };
  // False when the device has no modem lines.
  virtual bool Read(int fd, State& state) = 0;
};

// The device's own lines (TIOCMGET).
class DeviceModemLines : public ModemLines {
 public:
  bool Read(int fd, State& state) override;
};

enum class LineKind { Socket, Pipe, Terminal, SerialDevice };

struct FdLineOptions {
  int InFd = -1, OutFd = -1;
  bool Telnet = false;                // telnet coding, used only on a socket
  bool Negotiate = false;             // with telnet: offer character mode and ask the terminal type at the start
  bool Device = false;                // a serial device opened by path: HUPCL cleared, closed on release
  std::unique_ptr<ModemLines> Modem;  // none: the device's own lines
};

class FdLine : public Line {
 public:
  explicit FdLine(FdLineOptions options);
  ~FdLine() override;
  FdLine(const FdLine&) = delete;
  FdLine& operator=(const FdLine&) = delete;

  void Pump() override;
  bool InputWaiting() override;
  int TakeByte() override;
  bool DiscardInput() override;
  State Look() override;
  bool CanSend() override;
  void Send(uint8_t byte) override;
  size_t SendRun(std::string_view bytes) override;
  bool Flush(int timeoutMs) override;
  bool OutputPending() override { return OutStart_ < Out_.size(); }
  void PurgeOutput() override;
  bool Carrier() override;
  bool Cts() override;
  void SetSpeed(long bitsPerSecond) override;
  int InputFd() const override { return HungUp_ ? -1 : InFd_; }
  int OutputFd() const override { return HungUp_ ? -1 : OutFd_; }
  void InputReady() override { Readable_ = true; }
  void Release() override;
  void PrepareHandover() override;
  Handover BeginHandover() override;
  void EndHandover() override;
  void SetUtf8(bool on) override { Utf8_ = on; }
  std::string TerminalType() const override;

  LineKind kind() const { return Kind_; }
  bool telnet() const { return Telnet_; }
  const TelnetSession* session() const { return Session_.get(); }

  // Output is written once this much is queued, or at the next wait.
  static constexpr size_t kOutputCapacity = 16384;
  // Input is not read further while this much waits to be taken.
  static constexpr size_t kInputCapacity = 65536;
  // How long a transfer waits for a telnet peer to answer the BINARY offer.
  static constexpr int kBinaryAnswerMs = 1500;

 private:
  void ReadAvailable();
  void WriteOut();
  void CheckOutputPeer();
  void RefreshModem();
  void HangUp();
  // Offers BINARY both ways for a transfer and waits for the answers.
  void AgreeBinary();
  // Raw and non-blocking for the door; as found for whoever has it next.
  void Take();
  void GiveBack();

  int InFd_, OutFd_;
  LineKind Kind_ = LineKind::Pipe;
  bool Telnet_ = false, Device_ = false;
  std::unique_ptr<ModemLines> Modem_;
  bool HasModem_ = false;
  ModemLines::State ModemState_;
  int64_t LastModemUs_ = -1'000'000;
  unsigned PumpCalls_ = 0, ModemCalls_ = 0;

  std::unique_ptr<TelnetSession> Session_;
  bool Utf8_ = false;
  bool InTransfer_ = false;
  bool Prepared_ = false;
  text::Utf8ToCp437 FromUtf8_;
  // BINARY sides this transfer turned on, to turn off again after it.
  bool BinaryForTransfer_[2] = {false, false};
  std::string In_;
  size_t InStart_ = 0;
  std::string Out_;
  size_t OutStart_ = 0;
  int64_t FirstPendingUs_ = 0;
  int64_t LastReadUs_ = -1'000'000;
  bool Readable_ = true;
  bool HungUp_ = false;
  bool Released_ = false;

  bool ModesSaved_ = false;
  termios SavedModes_{};
  int SavedInFlags_ = -1, SavedOutFlags_ = -1;
};

// The descriptor the BBS handed over (/H): 0 means standard input for input
// and standard output for output. Telnet coding applies when it is a socket
// and `telnet` is on; `negotiate` makes the door offer character mode itself.
// Null with the reason in `error` when it cannot be used.
std::unique_ptr<FdLine> OpenHandleLine(int handle, bool telnet, std::string& error, bool negotiate = false);
// A serial device by path (O_NOCTTY, O_NONBLOCK; raw; HUPCL cleared so DTR
// stays on after the door ends). Null with the reason in `error`.
std::unique_ptr<FdLine> OpenDeviceLine(const std::string& path, std::string& error,
                                       std::unique_ptr<ModemLines> modem = nullptr);

}  // namespace zw::platform
