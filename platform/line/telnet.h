// Telnet coding of a socket line. Pure: bytes in, bytes and answers out.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zw::platform {

namespace telnet {
constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250, kSe = 240;
constexpr uint8_t kBinary = 0, kEcho = 1, kSuppressGoAhead = 3, kTimingMark = 6, kTerminalType = 24;
constexpr uint8_t kTypeIs = 0, kTypeSend = 1;
}  // namespace telnet

inline constexpr uint8_t kTelnetIac = telnet::kIac;

// An option command or a subnegotiation the peer sent.
struct TelnetCommand {
  uint8_t Verb = 0;  // telnet::kWill ... kDont, or kSb
  uint8_t Option = 0;
  std::string Data;  // a subnegotiation's bytes after the option, IAC IAC undone
  bool operator==(const TelnetCommand&) const = default;
};

// What a CR from the peer brings along.
enum class CrRule : uint8_t {
  Enter,  // the door's keys: CR alone, CR NUL and CR LF are all one Enter
  Nvt,    // a transfer without BINARY: CR NUL is a CR, every other byte stays
  None,   // a transfer with BINARY: every byte stays
};

// Takes telnet commands out of what the peer sends: IAC with WILL, WONT, DO
// or DONT and its option, IAC SB ... IAC SE, the other two-byte commands.
// IAC IAC is byte 255.
class TelnetDecoder {
 public:
  // Without the Enter rule (for binary transfers) every data byte is kept.
  explicit TelnetDecoder(bool enterRule = true) : Rule_(enterRule ? CrRule::Enter : CrRule::None) {}
  explicit TelnetDecoder(CrRule rule) : Rule_(rule) {}
  // Appends the data bytes of `byte` (none or one) to `out`, and a finished
  // command to `commands` when given.
  void Feed(uint8_t byte, std::string& out, std::vector<TelnetCommand>* commands = nullptr);
  void Feed(std::string_view bytes, std::string& out, std::vector<TelnetCommand>* commands = nullptr) {
    for (char c : bytes) Feed(static_cast<uint8_t>(c), out, commands);
  }
  void set_rule(CrRule rule) { Rule_ = rule; }

  // A subnegotiation keeps no more than this; a terminal type is at most 40.
  static constexpr size_t kMaxSubnegotiation = 256;

 private:
  enum class State : uint8_t { Data, Command, Option, Sub, SubOption, SubCommand };
  State State_ = State::Data;
  bool AfterCr_ = false;
  CrRule Rule_ = CrRule::Enter;
  uint8_t Verb_ = 0;
  TelnetCommand Sub_;
};

// Appends `byte` as it goes on the wire: 255 doubled.
inline void TelnetEncode(uint8_t byte, std::string& out) {
  if (byte == kTelnetIac) out += static_cast<char>(kTelnetIac);
  out += static_cast<char>(byte);
}

// The door's bytes on the wire: 255 doubled and, unless binary, a CR that
// no LF follows sent as CR NUL, as a client in network-virtual-terminal
// mode drops the byte after a CR that is not LF.
class TelnetEncoder {
 public:
  // Every byte of a screen comes through here: inline, and the NUL decided
  // only where a CR was.
  void Encode(uint8_t byte, std::string& out, bool binary) {
    if (AfterCr_) {
      if (byte != '\n') out += '\0';
      AfterCr_ = false;
    }
    if (byte == '\r') AfterCr_ = !binary;
    if (byte == kTelnetIac) out += static_cast<char>(kTelnetIac);
    out += static_cast<char>(byte);
  }
  // Output stops here for now: a CR still waiting for its next byte is sent as CR NUL.
  void Finish(std::string& out);

 private:
  bool AfterCr_ = false;
};

// Which options are on, per side, answered by the rules of RFC 1143 so that
// no answer ever loops: a request to enter the state an option is in is not
// answered. The door does ECHO, SUPPRESS-GO-AHEAD and BINARY itself and
// lets the peer do SUPPRESS-GO-AHEAD, BINARY and TERMINAL-TYPE; every other
// option is refused.
class TelnetOptions {
 public:
  enum class Side : uint8_t { Door, Peer };  // WILL/WONT from the door; DO/DONT to the peer
  // `known`: the connection is new and every option off. Otherwise a BBS has
  // negotiated before the door started and nothing is known, so the first
  // word on any option is answered.
  explicit TelnetOptions(bool known);

  void Receive(const TelnetCommand& command, std::string& reply);
  // Asks for an option to go on or off, unless it is there or asked for already.
  void Ask(Side side, uint8_t option, bool on, std::string& out);
  // DO TIMING-MARK: any telnet peer answers it, after everything sent before.
  void AskTimingMark(std::string& out);

  bool On(Side side, uint8_t option) const { return state(side, option) == State::Yes; }
  // Asked for and not answered yet.
  bool Asked(Side side, uint8_t option) const { return state(side, option) == State::WantYes; }
  // A request the peer let pass without a word takes the option as on: a
  // peer that is already in a mode does not answer a request to enter it.
  void TakeSilenceAsYes(Side side, uint8_t option);
  int timing_marks() const { return TimingMarks_; }
  // The peer's terminal type (TERMINAL-TYPE IS), printable ASCII, or empty.
  const std::string& terminal_type() const { return TerminalType_; }

 private:
  enum class State : uint8_t { Unknown, No, Yes, WantNo, WantYes };
  State state(Side side, uint8_t option) const { return States_[static_cast<size_t>(side)][option]; }
  State& state(Side side, uint8_t option) { return States_[static_cast<size_t>(side)][option]; }
  static bool Supported(Side side, uint8_t option);
  void Enabled(Side side, uint8_t option, std::string& out);
  std::array<std::array<State, 256>, 2> States_{};
  int TimingMarks_ = 0;
  int TimingMarksAsked_ = 0;
  std::string TerminalType_;
};

// A telnet connection as the door sees it: the decoder, the options and the
// encoder together.
class TelnetSession {
 public:
  // `negotiate`: the door offers character mode at the start (WILL ECHO,
  // WILL and DO SUPPRESS-GO-AHEAD, BINARY both ways) and asks for the
  // terminal type; `Start` gives those offers.
  explicit TelnetSession(bool negotiate);
  void Start(std::string& wire);

  // What the peer sent: data bytes to `data`, answers to `wire` (to be sent
  // as they are, ahead of anything queued later).
  void Receive(std::string_view bytes, std::string& data, std::string& wire);
  void Send(uint8_t byte, std::string& wire) {
    Encoder_.Encode(byte, wire, byte != '\r' || Binary(TelnetOptions::Side::Door));
  }
  void Finish(std::string& wire) { Encoder_.Finish(wire); }

  // A transfer: data is binary both ways where BINARY is on (or asked for
  // and not refused), network-virtual-terminal coding elsewhere; no Enter rule.
  void set_transfer(bool on) { Transfer_ = on; }
  bool transfer() const { return Transfer_; }

  TelnetOptions& options() { return Options_; }
  const TelnetOptions& options() const { return Options_; }
  bool negotiate() const { return Negotiate_; }

 private:
  bool Binary(TelnetOptions::Side side) const {
    return Options_.On(side, telnet::kBinary) || (Transfer_ && Options_.Asked(side, telnet::kBinary));
  }
  CrRule InputRule() const;
  bool Negotiate_ = false;
  bool Transfer_ = false;
  TelnetDecoder Decoder_;
  TelnetOptions Options_;
  TelnetEncoder Encoder_;
  std::vector<TelnetCommand> Commands_;
};

}  // namespace zw::platform
