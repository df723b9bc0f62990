// Loading (L) and saving (S) a puzzle file.
#pragma once
#include <string_view>

#include "maker/maker.h"

namespace zw::maker {

bool LoadPuzzle(Maker& maker, std::string_view path);
void SavePuzzle(Maker& maker);

}  // namespace zw::maker
