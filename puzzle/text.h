// The text helpers under the names the puzzle code and its users know them by.
#pragma once
#include "text/case.h"
#include "text/number.h"

namespace zw::puzzle {

using text::PadLeft;
using text::ParseNumber;
using text::RoundToInt16;
using text::UpperCase;
using text::WordToHex;

}  // namespace zw::puzzle
