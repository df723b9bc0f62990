// Telnet coding of a socket line. Pure: bytes in, bytes out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zw::platform {

// Takes telnet commands out of what the peer sends: IAC with WILL, WONT, DO
// or DONT and its option, IAC SB ... IAC SE, the other two-byte commands.
// IAC IAC is byte 255. Enter arrives as CR alone, CR NUL or CR LF: the CR is
// delivered at once and a NUL or LF right after it is dropped.
class TelnetDecoder {
 public:
  // Without the Enter rule (for binary transfers) every data byte is kept.
  explicit TelnetDecoder(bool enterRule = true) : enterRule_(enterRule) {}
  // Appends the data bytes of `byte` (none or one) to `out`.
  void Feed(uint8_t byte, std::string& out);
  void Feed(std::string_view bytes, std::string& out) {
    for (char c : bytes) Feed(static_cast<uint8_t>(c), out);
  }

 private:
  enum class State : uint8_t { Data, Command, Option, Sub, SubCommand };
  State state_ = State::Data;
  bool afterCr_ = false;
  bool enterRule_ = true;
};

inline constexpr uint8_t kTelnetIac = 255;

// Appends `byte` as it goes on the wire: 255 doubled.
inline void TelnetEncode(uint8_t byte, std::string& out) {
  if (byte == kTelnetIac) out += static_cast<char>(kTelnetIac);
  out += static_cast<char>(byte);
}

}  // namespace zw::platform
