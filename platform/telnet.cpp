/*
 * Strips telnet commands from a line's input, one byte a call. The state is kept between calls, so
 * a command may be split across reads; only data bytes reach the output.
 */
#include "platform/telnet.h"

namespace zw::platform {
namespace {
constexpr uint8_t kSe = 240, kSb = 250, kWill = 251, kDont = 254;
}

void TelnetDecoder::Feed(uint8_t byte, std::string& out) {
  switch (state_) {
    case State::Data:
      if (byte == kTelnetIac) {
        state_ = State::Command;
        return;
      }
      if (afterCr_ && (byte == 0 || byte == '\n')) {
        afterCr_ = false;
        return;
      }
      afterCr_ = enterRule_ && byte == '\r';
      out += static_cast<char>(byte);
      return;
    case State::Command:
      if (byte == kTelnetIac) {
        state_ = State::Data;
        // An escaped 255 is data, so an LF after it no longer belongs to Enter. Other commands
        // leave the flag alone: CR, IAC NOP, LF still gives one CR.
        afterCr_ = false;
        out += static_cast<char>(kTelnetIac);
      } else if (byte >= kWill && byte <= kDont) {
        state_ = State::Option;
      } else if (byte == kSb) {
        state_ = State::Sub;
      } else {
        state_ = State::Data;  // NOP, AYT, GA and the like carry nothing
      }
      return;
    case State::Option:
      state_ = State::Data;
      return;
    case State::Sub:
      if (byte == kTelnetIac) state_ = State::SubCommand;
      return;
    case State::SubCommand:
      // IAC SE ends the subnegotiation; IAC IAC is a 255 inside it.
      state_ = byte == kSe ? State::Data : State::Sub;
      return;
  }
}

}  // namespace zw::platform
