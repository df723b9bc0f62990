// The maker's message box, drawn on the local screen layer: a framed line
// of text that waits for a key and puts back what it covered.
#pragma once
#include <array>
#include <string_view>

#include "maker/maker.h"
#include "platform/screen/video.h"

namespace zw::maker {

// What a window covers, put back when it closes.
struct SavedScreen {
  explicit SavedScreen(Maker& maker);
  void Restore();

 private:
  Maker& Maker_;
  std::array<uint8_t, platform::VideoMemory::kBytes> Cells_;
  int Column_, Row_;
  uint8_t Attribute_;
  bool CursorVisible_;
};

// Frame, text red on light grey, one key, then the screen as it was. A box
// that would not fit is moved left and its text cut to the screen's width.
void ShowMessageBox(Maker& maker, int column, int row, std::string_view text);

}  // namespace zw::maker
