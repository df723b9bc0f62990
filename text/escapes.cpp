#include "text/escapes.h"

namespace zw::text {

namespace {
constexpr uint8_t kEsc = 27, kBel = 7;
}

bool EscapeFilter::Keep(uint8_t byte) {
  switch (State_) {
    case State::Text:
      if (byte != kEsc) return true;
      State_ = State::Escape;
      return false;
    case State::Escape:
      if (byte == kEsc) return false;
      if (byte < 0x20) {
        State_ = State::Text;
        return true;
      }
      if (byte == '[') State_ = State::Csi;
      else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') State_ = State::String;
      else if (byte >= 0x30) State_ = State::Text;  // one final byte; 0x20-0x2F are intermediates
      return false;
    case State::Csi:
      if (byte == kEsc) {
        State_ = State::Escape;
        return false;
      }
      if (byte < 0x20) {
        State_ = State::Text;
        return true;
      }
      if (byte >= 0x40) State_ = State::Text;  // the final byte (or a stray one, which ends it too)
      return false;
    case State::String:
      if (byte == kEsc) {
        State_ = State::Escape;  // ESC \ ends the string; the backslash is its final byte
        return false;
      }
      if (byte == kBel) {
        State_ = State::Text;
        return false;
      }
      // A string left open must not swallow the lines after it.
      if (byte == '\r' || byte == '\n') {
        State_ = State::Text;
        return true;
      }
      return false;
  }
  return true;
}

std::string EscapeFilter::Filter(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (Keep(static_cast<uint8_t>(c))) out += c;
  }
  return out;
}

}  // namespace zw::text
