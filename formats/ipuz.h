// ipuz crosswords (versions 1 and 2): JSON, plain or wrapped as
// ipuz({...}); the "puzzle" grid gives blocks, void squares (null) and
// numbers, "solution" the letters, "clues" the Across and Down lists.
#pragma once
#include <string>
#include <string_view>

#include "formats/crossword.h"

namespace zw::formats {

// Other kinds of ipuz puzzle (sudoku, acrostic, ...) are refused by name.
Outcome<Crossword> ReadIpuz(std::string_view bytes);
// Version 2, plain JSON; text with "&", "<" and ">" as entities.
Outcome<std::string> WriteIpuz(const Crossword& crossword);

}  // namespace zw::formats
