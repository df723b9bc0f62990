#include "platform/screen/video.h"

namespace zw::platform {

std::array<uint8_t, VideoMemory::kBytes> VideoMemory::Bytes() const {
  std::array<uint8_t, kBytes> bytes{};
  for (size_t i = 0; i < cells_.size(); ++i) {
    bytes[2 * i] = cells_[i].ch;
    bytes[2 * i + 1] = cells_[i].attr;
  }
  return bytes;
}

void VideoMemory::SetBytes(const std::array<uint8_t, kBytes>& bytes) {
  for (size_t i = 0; i < cells_.size(); ++i) cells_[i] = Cell{bytes[2 * i], bytes[2 * i + 1]};
  Touch();
}

std::string VideoMemory::RowText(int row) const {
  std::string text;
  for (int c = 0; c < kColumns; ++c) text += static_cast<char>(at(c, row).ch);
  return text;
}

}  // namespace zw::platform
