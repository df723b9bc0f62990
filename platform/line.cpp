/*
 * Plays a line from memory: later input arrives only once the current input is used up.
 */
#include "platform/line.h"

namespace zw::platform {

int MemoryLine::TakeByte() {
  if (input_.empty()) return -1;
  int byte = static_cast<unsigned char>(input_.front());
  input_.pop_front();
  // With dropAfter_ at 2, the second byte is still returned, but the carrier falls.
  if (dropAfter_ > 0 && --dropAfter_ == 0) carrier_ = false;
  return byte;
}

void MemoryLine::Pump() {
  if (input_.empty() && !later_.empty()) {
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
