/*
 * Copies the cells out and in as 4000 bytes, character before attribute, row by row from the top
 * left; loading them counts as a change, so a renderer does not skip the new screen.
 */
#include "platform/screen/video.h"

namespace zw::platform {

std::array<uint8_t, VideoMemory::kBytes> VideoMemory::Bytes() const {
  std::array<uint8_t, kBytes> bytes{};
  for (size_t i = 0; i < Cells_.size(); ++i) {
    bytes[2 * i] = Cells_[i].Ch;
    bytes[2 * i + 1] = Cells_[i].Attr;
  }
  return bytes;
}

void VideoMemory::SetBytes(const std::array<uint8_t, kBytes>& bytes) {
  for (size_t i = 0; i < Cells_.size(); ++i) Cells_[i] = Cell{bytes[2 * i], bytes[2 * i + 1]};
  Touch();
}

std::string VideoMemory::RowText(int row) const {
  std::string text;
  for (int c = 0; c < kColumns; ++c) text += static_cast<char>(at(c, row).Ch);
  return text;
}

}  // namespace zw::platform
