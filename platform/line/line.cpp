/*
 * Keeps a line in memory: bytes wait in input_, pass through ready_ when UTF-8 is on, and leave by
 * TakeByte.
 */
#include "platform/line/line.h"

namespace zw::platform {

void MemoryLine::Decode() {
  // A byte that only begins a UTF-8 sequence yields nothing, so feeding goes on until a character
  // comes out or input_ is empty.
  while (readyStart_ == ready_.size() && !input_.empty()) {
    ready_.clear();
    readyStart_ = 0;
    auto byte = static_cast<uint8_t>(input_.front());
    input_.pop_front();
    if (utf8_) {
      fromUtf8_.Feed(byte, ready_);
    } else {
      ready_ += static_cast<char>(byte);
    }
  }
}

bool MemoryLine::InputWaiting() {
  if (readyStart_ < ready_.size()) return true;
  if (!utf8_) return !input_.empty();
  Decode();
  return readyStart_ < ready_.size();
}

int MemoryLine::TakeByte() {
  if (!InputWaiting()) return -1;
  // With dropAfter_ at 1 this byte is still delivered and the carrier drops with it.
  if (dropAfter_ > 0 && --dropAfter_ == 0) carrier_ = false;
  if (readyStart_ < ready_.size()) return static_cast<unsigned char>(ready_[readyStart_++]);
  int byte = static_cast<unsigned char>(input_.front());
  input_.pop_front();
  return byte;
}

void MemoryLine::Pump() {
  if (input_.empty() && readyStart_ == ready_.size() && !later_.empty()) {
    Type(later_.front());
    later_.pop_front();
  }
}

std::string MemoryLine::TakeOutput() {
  std::string out;
  out.swap(output_);
  return out;
}

}  // namespace zw::platform
