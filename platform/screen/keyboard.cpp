#include "platform/screen/keyboard.h"

#include <algorithm>

#include "text/cp437.h"

namespace zw::platform {

uint8_t KeyDecoder::TakeKey() {
  uint8_t key = Keys_.front();
  Keys_.pop_front();
  return key;
}

void KeyDecoder::Extended(uint8_t scanCode) {
  Keys_.push_back(0);
  Keys_.push_back(scanCode);
}

void KeyDecoder::Timeout() {
  if (Sequence_ == "\x1b") Keys_.push_back(27);
  Sequence_.clear();  // any other unfinished sequence is dropped whole
  Utf8Need_ = 0;
}

namespace {
int FirstParameter(const std::string& seq) {
  // seq is ESC [ params final; a number past any key's stays past them,
  // however many digits a terminal sends
  int value = 0;
  for (size_t i = 2; i < seq.size() && seq[i] >= '0' && seq[i] <= '9'; ++i) {
    value = std::min(value * 10 + (seq[i] - '0'), 1000);
  }
  return value;
}

// The keys ESC O and ESC [ both end with the same letter; 0 for any other.
uint8_t CursorKey(char final) {
  switch (final) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    default: return 0;
  }
}
}  // namespace

void KeyDecoder::FinishSequence() {
  std::string seq;
  seq.swap(Sequence_);
  char final = seq.back();
  if (seq[1] == 'O' || (seq[1] == '[' && seq.size() == 4 && seq[2] == '[')) {
    // SS3 keys, and the Linux console's ESC [ [ A-E for F1-F5
    if (seq[1] == '[') {
      if (final >= 'A' && final <= 'E') Extended(static_cast<uint8_t>(scan::kF1 + (final - 'A')));
      return;
    }
    if (uint8_t cursor = CursorKey(final)) {
      Extended(cursor);
      return;
    }
    switch (final) {
      case 'P':
      case 'Q':
      case 'R':
      case 'S': Extended(static_cast<uint8_t>(scan::kF1 + (final - 'P'))); return;
      case 'M': Keys_.push_back(13); return;  // keypad Enter
      default: return;
    }
  }
  if (uint8_t cursor = CursorKey(final)) {
    Extended(cursor);
    return;
  }
  if (final != '~') return;
  switch (int n = FirstParameter(seq)) {
    case 1:
    case 7: Extended(scan::kHome); return;
    case 2: Extended(scan::kIns); return;
    case 3: Extended(scan::kDel); return;
    case 4:
    case 8: Extended(scan::kEnd); return;
    case 5: Extended(scan::kPgUp); return;
    case 6: Extended(scan::kPgDn); return;
    default:
      if (n >= 11 && n <= 15) Extended(static_cast<uint8_t>(scan::kF1 + (n - 11)));
      else if (n >= 17 && n <= 21) Extended(static_cast<uint8_t>(scan::kF1 + 5 + (n - 17)));
      return;
  }
}

void KeyDecoder::Feed(uint8_t byte) {
  if (!Sequence_.empty()) {
    if (Sequence_.size() == 1) {  // after ESC
      if (byte == '[' || byte == 'O') {
        Sequence_ += static_cast<char>(byte);
        return;
      }
      Sequence_.clear();
      if (byte == 27) {  // Esc pressed twice
        Keys_.push_back(27);
        Sequence_ = "\x1b";
        return;
      }
      return;  // Alt and a key: an unknown sequence, dropped whole
    }
    Sequence_ += static_cast<char>(byte);
    bool linuxFunctionKey = Sequence_.size() == 3 && Sequence_[1] == '[' && byte == '[';
    if (linuxFunctionKey) return;
    bool done = Sequence_[1] == 'O' ? true : (byte >= 0x40 && byte <= 0x7E);
    if (Sequence_.size() == 4 && Sequence_[2] == '[') done = true;
    if (done) {
      FinishSequence();
    } else if (byte < 0x20 || Sequence_.size() > 32) {
      Sequence_.clear();
    }
    return;
  }
  if (Utf8Need_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      Utf8_ = (Utf8_ << 6) | (byte & 0x3F);
      // An overlong form (C0 80 for NUL) is no character: a 0 from it would
      // take the next key as a scan code.
      if (--Utf8Need_ == 0 && Utf8_ >= 0x80) {
        if (auto cp = text::UnicodeToCp437(Utf8_)) Keys_.push_back(*cp);
      }
      return;
    }
    Utf8Need_ = 0;  // a broken character is dropped; the byte starts afresh
  }
  if (byte == 27) {
    Sequence_ = "\x1b";
  } else if (byte == 127) {
    Keys_.push_back(8);
  } else if (byte < 0x80) {
    Keys_.push_back(byte);
  } else if ((byte & 0xE0) == 0xC0) {
    Utf8_ = byte & 0x1F;
    Utf8Need_ = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    Utf8_ = byte & 0x0F;
    Utf8Need_ = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    Utf8_ = byte & 0x07;
    Utf8Need_ = 3;
  }
}

}  // namespace zw::platform
