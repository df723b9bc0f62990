// The caller's line: bytes in and out, carrier and CTS. Nothing here blocks
// unless a wait is asked for.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zw::platform {

class TelnetSession;

class Line {
 public:
  virtual ~Line() = default;
  // Takes whatever has arrived into the input queue and writes out what it
  // can of the output queue, without blocking.
  virtual void Pump() = 0;
  virtual bool InputWaiting() = 0;  // a byte taken and not yet delivered
  virtual int TakeByte() = 0;       // the next byte, or -1 when none
  // Drops what has arrived and not been taken, and what the line holds now
  // (a share of it at a time, so a flood does not hold the caller up);
  // true when there was something.
  virtual bool DiscardInput() {
    bool dropped = false;
    while (TakeByte() >= 0) dropped = true;
    return dropped;
  }
  // What a device sees of the line at one moment, as CanSend(), Carrier()
  // and Cts() would answer in turn.
  struct State {
    bool CanSend = false, Carrier = false, Cts = false;
  };
  virtual State Look() {
    State s;
    s.CanSend = CanSend();
    s.Carrier = Carrier();
    s.Cts = Cts();
    return s;
  }
  virtual bool CanSend() = 0;  // a byte can be queued now
  virtual void Send(uint8_t byte) = 0;
  // Sends bytes from the start of `bytes` for as long as each could be sent
  // at once with nothing received, the carrier and CTS on; returns how many.
  virtual size_t SendRun(std::string_view bytes) {
    size_t sent = 0;
    for (char c : bytes) {
      if (InputWaiting() || !Carrier() || !Cts() || !CanSend()) break;
      Send(static_cast<uint8_t>(c));
      ++sent;
    }
    return sent;
  }
  // Writes the queued output, waiting at most timeoutMs; true when all is out.
  virtual bool Flush(int timeoutMs) = 0;
  virtual bool OutputPending() = 0;
  virtual void PurgeOutput() = 0;
  virtual bool Carrier() = 0;
  virtual bool Cts() = 0;
  // Bits per second, for a device that has a speed; others ignore it.
  virtual void SetSpeed(long bitsPerSecond) { (void)bitsPerSecond; }
  // Descriptor to wait on for input, or -1.
  virtual int InputFd() const { return -1; }
  // Descriptor to wait on until queued output can leave, or -1.
  virtual int OutputFd() const { return -1; }
  // A wait on InputFd() saw input: read it on the next Pump, however soon.
  virtual void InputReady() {}
  // Gives the line back as it was found (modes, HUPCL cleared on a serial device).
  virtual void Release() {}
  // The caller's terminal speaks UTF-8: bytes 128-255 leave as the UTF-8
  // form of their CP437 character, and what it types comes back as CP437.
  // Off by default; a transfer is never translated.
  virtual void SetUtf8(bool on) { (void)on; }
  // The terminal type the caller's telnet program reported, or empty.
  virtual std::string TerminalType() const { return {}; }

  // An external program (a file transfer) takes the line over until
  // EndHandover: it gets these descriptors, in blocking mode. With telnet
  // set, the door must instead relay the program's bytes through the
  // session's coding, which is then set for a transfer. Bytes the door had
  // already read stay in the line for the door to pass on.
  struct Handover {
    int Input = -1, Output = -1;
    bool Telnet = false;
    TelnetSession* Session = nullptr;
  };
  // A transfer is about to begin: a telnet line agrees on BINARY now,
  // before the caller is told to start his program, since a client that
  // runs one takes no negotiation while it does. BeginHandover does it
  // when this was not called.
  virtual void PrepareHandover() {}
  virtual Handover BeginHandover() { return {}; }
  virtual void EndHandover() {}
};

}  // namespace zw::platform
