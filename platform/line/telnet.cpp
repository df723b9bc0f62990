#include "platform/line/telnet.h"

namespace zw::platform {
using namespace telnet;

void TelnetDecoder::Feed(uint8_t byte, std::string& out, std::vector<TelnetCommand>* commands) {
  switch (state_) {
    case State::Data:
      if (byte == kIac) {
        state_ = State::Command;
        return;
      }
      if (afterCr_) {
        afterCr_ = false;
        if (byte == 0 || (byte == '\n' && rule_ == CrRule::Enter)) return;
      }
      afterCr_ = rule_ != CrRule::None && byte == '\r';
      out += static_cast<char>(byte);
      return;
    case State::Command:
      if (byte == kIac) {
        state_ = State::Data;
        afterCr_ = false;
        out += static_cast<char>(kIac);
      } else if (byte >= kWill && byte <= kDont) {
        verb_ = byte;
        state_ = State::Option;
      } else if (byte == kSb) {
        state_ = State::SubOption;
      } else {
        state_ = State::Data;  // NOP, AYT, GA and the like carry nothing
      }
      return;
    case State::Option:
      state_ = State::Data;
      if (commands) commands->push_back(TelnetCommand{verb_, byte, {}});
      return;
    case State::SubOption:
      sub_ = TelnetCommand{kSb, byte, {}};
      state_ = State::Sub;
      return;
    case State::Sub:
      if (byte == kIac) {
        state_ = State::SubCommand;
      } else if (sub_.data.size() < kMaxSubnegotiation) {
        sub_.data += static_cast<char>(byte);
      }
      return;
    case State::SubCommand:
      // IAC SE ends the subnegotiation; IAC IAC is a 255 inside it.
      if (byte == kSe) {
        state_ = State::Data;
        if (commands) commands->push_back(std::move(sub_));
        sub_ = {};
        return;
      }
      if (byte == kIac && sub_.data.size() < kMaxSubnegotiation) sub_.data += static_cast<char>(kIac);
      state_ = State::Sub;
      return;
  }
}

void TelnetEncoder::Finish(std::string& out) {
  if (afterCr_) out += '\0';
  afterCr_ = false;
}

namespace {
void Command(uint8_t verb, uint8_t option, std::string& out) {
  out += static_cast<char>(kIac);
  out += static_cast<char>(verb);
  out += static_cast<char>(option);
}
}  // namespace

TelnetOptions::TelnetOptions(bool known) {
  for (auto& side : states_) side.fill(known ? State::No : State::Unknown);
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
  if (c.verb == kSb) {
    if (c.option == kTerminalType && On(Side::Peer, kTerminalType) && !c.data.empty() && c.data[0] == kTypeIs) {
      terminalType_.clear();
      for (char ch : c.data.substr(1, 40)) {
        if (ch > ' ' && ch < 127) terminalType_ += ch;
      }
    }
    return;
  }
  if (c.option == kTimingMark) {
    if (c.verb == kDo) {
      Command(kWill, kTimingMark, reply);  // everything before it has been taken
    } else if ((c.verb == kWill || c.verb == kWont) && timingMarksAsked_ > timingMarks_) {
      ++timingMarks_;
    } else if (c.verb == kWill) {
      Command(kDont, kTimingMark, reply);
    }
    return;
  }
  bool positive = c.verb == kWill || c.verb == kDo;
  Side side = c.verb == kWill || c.verb == kWont ? Side::Peer : Side::Door;
  uint8_t yes = side == Side::Peer ? kDo : kWill, no = side == Side::Peer ? kDont : kWont;
  State& s = state(side, c.option);
  if (positive) {
    switch (s) {
      case State::Unknown:
      case State::No:
        if (Supported(side, c.option)) {
          s = State::Yes;
          Command(yes, c.option, reply);
          Enabled(side, c.option, reply);
        } else {
          s = State::No;
          Command(no, c.option, reply);
        }
        break;
      case State::Yes: break;
      case State::WantNo: s = State::No; break;  // an answer out of turn; RFC 1143 takes it as no
      case State::WantYes:
        s = State::Yes;
        Enabled(side, c.option, reply);
        break;
    }
  } else {
    switch (s) {
      case State::No: break;
      case State::Unknown:
      case State::Yes:
        s = State::No;
        Command(no, c.option, reply);
        break;
      case State::WantNo:
      case State::WantYes: s = State::No; break;
    }
  }
}

void TelnetOptions::Ask(Side side, uint8_t option, bool on, std::string& out) {
  State& s = state(side, option);
  uint8_t verb = side == Side::Peer ? (on ? kDo : kDont) : (on ? kWill : kWont);
  if (on && (s == State::No || s == State::Unknown)) {
    s = State::WantYes;
    Command(verb, option, out);
  } else if (!on && (s == State::Yes || s == State::Unknown)) {
    s = State::WantNo;
    Command(verb, option, out);
  }
}

void TelnetOptions::AskTimingMark(std::string& out) {
  ++timingMarksAsked_;
  Command(kDo, kTimingMark, out);
}

void TelnetOptions::TakeSilenceAsYes(Side side, uint8_t option) {
  if (state(side, option) == State::WantYes) state(side, option) = State::Yes;
}

TelnetSession::TelnetSession(bool negotiate) : negotiate_(negotiate), options_(negotiate) {}

void TelnetSession::Start(std::string& wire) {
  if (!negotiate_) return;
  using Side = TelnetOptions::Side;
  options_.Ask(Side::Door, kEcho, true, wire);
  options_.Ask(Side::Door, kSuppressGoAhead, true, wire);
  options_.Ask(Side::Peer, kSuppressGoAhead, true, wire);
  options_.Ask(Side::Door, kBinary, true, wire);
  options_.Ask(Side::Peer, kBinary, true, wire);
  options_.Ask(Side::Peer, kTerminalType, true, wire);
}

CrRule TelnetSession::InputRule() const {
  if (!transfer_) return CrRule::Enter;
  return Binary(TelnetOptions::Side::Peer) ? CrRule::None : CrRule::Nvt;
}

void TelnetSession::Receive(std::string_view bytes, std::string& data, std::string& wire) {
  for (char c : bytes) {
    decoder_.set_rule(InputRule());
    decoder_.Feed(static_cast<uint8_t>(c), data, &commands_);
    if (commands_.empty()) continue;
    std::string reply;
    for (const auto& command : commands_) options_.Receive(command, reply);
    commands_.clear();
    if (reply.empty()) continue;
    // An answer must not come between a CR and the NUL that belongs to it.
    encoder_.Finish(wire);
    wire += reply;
  }
}

}  // namespace zw::platform
