/*
 * Serves typed input byte by byte, raw or decoded from UTF-8. Decoded bytes wait in Ready_ and go
 * out before anything still in Input_.
 */
#include "tests/support/memory_line.h"

namespace zw::testing {

void MemoryLine::Decode() {
  // One byte may complete no character, so feeding goes on until something is ready or the input
  // ends.
  while (ReadyStart_ == Ready_.size() && !Input_.empty()) {
    Ready_.clear();
    ReadyStart_ = 0;
    auto byte = static_cast<uint8_t>(Input_.front());
    Input_.pop_front();
    if (Utf8_) {
      FromUtf8_.Feed(byte, Ready_);
    } else {
      Ready_ += static_cast<char>(byte);
    }
  }
}

bool MemoryLine::InputWaiting() {
  if (ReadyStart_ < Ready_.size()) return true;
  if (!Utf8_) return !Input_.empty();
  Decode();
  return ReadyStart_ < Ready_.size();
}

int MemoryLine::TakeByte() {
  if (!InputWaiting()) return -1;
  // With 3 set, the third byte is still delivered, but the carrier is gone.
  if (DropAfter_ > 0 && --DropAfter_ == 0) Carrier_ = false;
  if (ReadyStart_ < Ready_.size()) return static_cast<unsigned char>(Ready_[ReadyStart_++]);
  int byte = static_cast<unsigned char>(Input_.front());
  Input_.pop_front();
  return byte;
}

void MemoryLine::Pump() {
  if (Input_.empty() && ReadyStart_ == Ready_.size() && !Later_.empty()) {
    Type(Later_.front());
    Later_.pop_front();
  }
}

std::string MemoryLine::TakeOutput() {
  std::string out;
  out.swap(Output_);
  return out;
}

}  // namespace zw::testing
