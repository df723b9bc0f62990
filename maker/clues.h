// The clue editor (C).
#pragma once

#include "maker/maker.h"

namespace zw::maker {

void EditClues(Maker& maker);

}  // namespace zw::maker
