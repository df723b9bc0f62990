// The grid on the maker's screen, and its editor (G).
#pragma once

#include "maker/maker.h"

namespace zw::maker {

void DrawPuzzle(Maker& maker);
void EditGrid(Maker& maker);

}  // namespace zw::maker
