// The local screen beyond the platform layer: the adapter's facts, the
// snapshot taken around a transfer, and the ANSI interpreter that renders
// display files on the sysop's screen the way the caller's terminal does.
#pragma once
#include <cstdint>
#include <string_view>

#include "door/door.h"

namespace zw::door {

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
