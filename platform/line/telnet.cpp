/*
 * Separates telnet commands from data and negotiates options with the peer. The session feeds each
 * received byte to the decoder, which appends data to the caller's string and collects finished
 * commands. The options object turns those commands into state changes and replies, and the
 * replies go out on the same wire as the encoded data. The agreed BINARY state in turn decides how
 * the decoder treats a CR during a transfer.
 */
#include "platform/line/telnet.h"

namespace zw::platform {
using namespace telnet;

void TelnetDecoder::Feed(uint8_t byte, std::string& out, std::vector<TelnetCommand>* commands) {
  switch (State_) {
    case State::Data:
      if (byte == kIac) {
        // AfterCr_ is left alone here, so a NUL that follows a CR is still dropped when a command
        // stands between them.
        State_ = State::Command;
        return;
      }
      if (AfterCr_) {
        AfterCr_ = false;
        // CR LF comes out as CR alone under Enter, but as CR LF under Nvt, where only a NUL is
        // dropped.
        if (byte == 0 || (byte == '\n' && Rule_ == CrRule::Enter)) return;
      }
      AfterCr_ = Rule_ != CrRule::None && byte == '\r';
      out += static_cast<char>(byte);
      return;
    case State::Command:
      if (byte == kIac) {
        State_ = State::Data;
        AfterCr_ = false;
        out += static_cast<char>(kIac);
      } else if (byte >= kWill && byte <= kDont) {
        Verb_ = byte;
        State_ = State::Option;
      } else if (byte == kSb) {
        State_ = State::SubOption;
      } else {
        State_ = State::Data;  // NOP, AYT, GA and the like carry nothing
      }
      return;
    case State::Option:
      State_ = State::Data;
      if (commands) commands->push_back(TelnetCommand{Verb_, byte, {}});
      return;
    case State::SubOption:
      Sub_ = TelnetCommand{kSb, byte, {}};
      State_ = State::Sub;
      return;
    case State::Sub:
      if (byte == kIac) {
        State_ = State::SubCommand;
      } else if (Sub_.Data.size() < kMaxSubnegotiation) {
        // Bytes past the limit are dropped, but the state still moves on to the closing IAC SE, so
        // an overlong subnegotiation cannot spill into the data.
        Sub_.Data += static_cast<char>(byte);
      }
      return;
    case State::SubCommand:
      // IAC SE ends the subnegotiation; IAC IAC is a 255 inside it.
      if (byte == kSe) {
        State_ = State::Data;
        if (commands) commands->push_back(std::move(Sub_));
        Sub_ = {};
        return;
      }
      if (byte == kIac && Sub_.Data.size() < kMaxSubnegotiation) Sub_.Data += static_cast<char>(kIac);
      State_ = State::Sub;
      return;
  }
}

// Completes a CR that was the last byte sent, giving CR NUL. The flag is cleared, so a second call
// adds nothing.
void TelnetEncoder::Finish(std::string& out) {
  if (AfterCr_) out += '\0';
  AfterCr_ = false;
}

namespace {
void Command(uint8_t verb, uint8_t option, std::string& out) {
  out += static_cast<char>(kIac);
  out += static_cast<char>(verb);
  out += static_cast<char>(option);
}
}  // namespace

TelnetOptions::TelnetOptions(bool known) {
  // Unknown differs from No in that a refusal is answered, and a request to turn the option off is
  // sent, since it may be on already.
  for (auto& side : States_) side.fill(known ? State::No : State::Unknown);
}

bool TelnetOptions::Supported(Side side, uint8_t option) {
  if (side == Side::Door) return option == kEcho || option == kSuppressGoAhead || option == kBinary;
  return option == kSuppressGoAhead || option == kBinary || option == kTerminalType;
}

void TelnetOptions::Enabled(Side side, uint8_t option, std::string& out) {
  if (side == Side::Peer && option == kTerminalType) {
    out += "\xff\xfa\x18\x01\xff\xf0";  // SB TERMINAL-TYPE SEND SE
  }
}

void TelnetOptions::Receive(const TelnetCommand& c, std::string& reply) {
  if (c.Verb == kSb) {
    if (c.Option == kTerminalType && On(Side::Peer, kTerminalType) && !c.Data.empty() && c.Data[0] == kTypeIs) {
      TerminalType_.clear();
      // The first byte is the IS marker, so the name starts at 1; at most 40 bytes are looked at,
      // and only printable ones without spaces are kept.
      for (char ch : c.Data.substr(1, 40)) {
        if (ch > ' ' && ch < 127) TerminalType_ += ch;
      }
    }
    return;
  }
  if (c.Option == kTimingMark) {
    if (c.Verb == kDo) {
      Command(kWill, kTimingMark, reply);  // everything before it has been taken
    } else if ((c.Verb == kWill || c.Verb == kWont) && TimingMarksAsked_ > TimingMarks_) {
      // WILL and WONT both count as the answer, since either shows that the peer has come as far
      // as the mark.
      ++TimingMarks_;
    } else if (c.Verb == kWill) {
      Command(kDont, kTimingMark, reply);
    }
    return;
  }
  bool positive = c.Verb == kWill || c.Verb == kDo;
  // WILL and WONT speak of the peer's own side, DO and DONT of ours. DO ECHO in state No, for
  // example, sets the Door side to Yes and replies WILL ECHO.
  Side side = c.Verb == kWill || c.Verb == kWont ? Side::Peer : Side::Door;
  uint8_t yes = side == Side::Peer ? kDo : kWill, no = side == Side::Peer ? kDont : kWont;
  State& s = state(side, c.Option);
  if (positive) {
    switch (s) {
      case State::Unknown:
      case State::No:
        if (Supported(side, c.Option)) {
          s = State::Yes;
          Command(yes, c.Option, reply);
          Enabled(side, c.Option, reply);
        } else {
          s = State::No;
          Command(no, c.Option, reply);
        }
        break;
      // Confirming what is already agreed gets no reply; otherwise two ends could answer each
      // other forever.
      case State::Yes: break;
      case State::WantNo: s = State::No; break;  // an answer out of turn; RFC 1143 takes it as no
      case State::WantYes:
        s = State::Yes;
        Enabled(side, c.Option, reply);
        break;
    }
  } else {
    switch (s) {
      case State::No: break;
      case State::Unknown:
      case State::Yes:
        s = State::No;
        Command(no, c.Option, reply);
        break;
      case State::WantNo:
      // A refusal of our own request, or the answer to our turning it off, settles the state
      // without a reply.
      case State::WantYes: s = State::No; break;
    }
  }
}

void TelnetOptions::Ask(Side side, uint8_t option, bool on, std::string& out) {
  State& s = state(side, option);
  uint8_t verb = side == Side::Peer ? (on ? kDo : kDont) : (on ? kWill : kWont);
  // While an answer is still due, a further request sends nothing and is not remembered.
  if (on && (s == State::No || s == State::Unknown)) {
    s = State::WantYes;
    Command(verb, option, out);
  } else if (!on && (s == State::Yes || s == State::Unknown)) {
    s = State::WantNo;
    Command(verb, option, out);
  }
}

void TelnetOptions::AskTimingMark(std::string& out) {
  ++TimingMarksAsked_;
  Command(kDo, kTimingMark, out);
}

void TelnetOptions::TakeSilenceAsYes(Side side, uint8_t option) {
  // Only a request still waiting is changed. A late yes is then ignored, while a late refusal
  // still turns the option off.
  if (state(side, option) == State::WantYes) state(side, option) = State::Yes;
}

TelnetSession::TelnetSession(bool negotiate) : Negotiate_(negotiate), Options_(negotiate) {}

void TelnetSession::Start(std::string& wire) {
  if (!Negotiate_) return;
  using Side = TelnetOptions::Side;
  Options_.Ask(Side::Door, kEcho, true, wire);
  Options_.Ask(Side::Door, kSuppressGoAhead, true, wire);
  Options_.Ask(Side::Peer, kSuppressGoAhead, true, wire);
  Options_.Ask(Side::Door, kBinary, true, wire);
  Options_.Ask(Side::Peer, kBinary, true, wire);
  Options_.Ask(Side::Peer, kTerminalType, true, wire);
}

CrRule TelnetSession::InputRule() const {
  if (!Transfer_) return CrRule::Enter;
  // Without BINARY the peer pads a bare CR with a NUL, which must go; an LF after a CR is file
  // data and stays.
  return Binary(TelnetOptions::Side::Peer) ? CrRule::None : CrRule::Nvt;
}

void TelnetSession::Receive(std::string_view bytes, std::string& data, std::string& wire) {
  for (char c : bytes) {
    // Set again for each byte, because a command earlier in the same buffer may just have switched
    // BINARY on or off.
    Decoder_.set_rule(InputRule());
    Decoder_.Feed(static_cast<uint8_t>(c), data, &Commands_);
    if (Commands_.empty()) continue;
    std::string reply;
    for (const auto& command : Commands_) Options_.Receive(command, reply);
    Commands_.clear();
    if (reply.empty()) continue;
    // An answer must not come between a CR and the NUL that belongs to it.
    Encoder_.Finish(wire);
    wire += reply;
  }
}

}  // namespace zw::platform
