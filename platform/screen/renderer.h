// Mirrors video memory onto a terminal: the escape codes that turn the last
// frame sent into the next one. Only changed cells are sent, the cursor last.
#pragma once
#include <array>
#include <string>

#include "platform/screen/video.h"

namespace zw::platform {

class Renderer {
 public:
  // The terminal's size; cells outside it are not drawn.
  void SetSize(int columns, int rows);
  // Forget what the terminal shows: the next frame repaints everything.
  void Invalidate() { Valid_ = false; }
  std::string Frame(VideoMemory& video);  // also takes the pending bells
  // Resets colours and modes and leaves the cursor below the drawn screen.
  std::string Farewell(const VideoMemory& video) const;

 private:
  std::array<Cell, VideoMemory::kColumns * VideoMemory::kRows> Shown_{};
  bool Valid_ = false;
  int Columns_ = VideoMemory::kColumns, Rows_ = VideoMemory::kRows;
  int ShownCursorColumn_ = -1, ShownCursorRow_ = -1;
  bool ShownCursorVisible_ = true;
};

std::string SgrForAttribute(uint8_t attr);

}  // namespace zw::platform
