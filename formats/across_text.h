// Across Lite's text format: <ACROSS PUZZLE> or <ACROSS PUZZLE V2> (in any
// case), then <TITLE>, <AUTHOR>, <COPYRIGHT>, <SIZE> ("15x15"), <GRID> (a
// line a row, "." a block), <REBUS> (V2), <ACROSS>, <DOWN> (a clue a line,
// in the grid's order) and <NOTEPAD>, the tags in that order.
#pragma once
#include <string_view>

#include "formats/crossword.h"

namespace zw::formats {

// A puzzle with rebus squares is refused, naming them.
Outcome<Crossword> ReadAcrossText(std::string_view bytes);

}  // namespace zw::formats
