// Text for a terminal that must never get an escape sequence (a screen
// reader, a plain terminal): the sequences are taken out, byte by byte, so
// one that arrives in pieces goes too. Pure.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zw::text {

class EscapeFilter {
 public:
  // Whether the byte reaches the terminal: false for ESC and the rest of its
  // sequence (CSI parameters and final byte, one final byte, or a string up
  // to its BEL or ESC \). A line end or another control byte ends a broken
  // sequence and is kept.
  bool Keep(uint8_t byte);
  // The text as the terminal gets it.
  std::string Filter(std::string_view text);
  bool inSequence() const { return State_ != State::Text; }

 private:
  enum class State : uint8_t { Text, Escape, Csi, String };
  State State_ = State::Text;
};

}  // namespace zw::text
