// The local screen beyond the platform layer: the adapter's facts, the
// snapshot taken around a transfer, and the ANSI interpreter that renders
// display files on the sysop's screen the way the caller's terminal does.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/text_screen.h"
#include "platform/screen/video.h"

namespace zw::door {

struct Door;

// The local ANSI interpreter's state, carried from one call to the next so
// a sequence split across two writes still works.
struct AnsiState {
  bool InEscape = false;
  bool JustSawEsc = false;
  std::string EscapeBuffer;  // the sequence so far, from its "["
  bool AnsiBold = false;
  bool AnsiBlink = false;
  uint8_t AnsiForeground = 7;  // 0-7, the last ANSI foreground
  int SavedColumn = 1, SavedRow = 1;
};

// The whole local screen, taken before a transfer and put back after it.
struct ScreenSnapshot {
  std::array<uint8_t, platform::VideoMemory::kBytes> Cells{};
  platform::TextScreen::Cursor Cursor;
};

// Linux always shows an 80 by 25 colour text screen: EGA or VGA on colour.
constexpr uint8_t kAdapterType = 3;
uint8_t DetectAdapter();

void SaveLocalScreen(Door& door);
void RestoreLocalScreen(Door& door);
void HideCursor(Door& door);
void ShowCursor(Door& door);

void ResetAnsiState(Door& door);
void InterpretLocal(Door& door, std::string_view text);

}  // namespace zw::door
