// Crossword Compiler's JPZ: XML, plain or zipped (the zip holds the one XML
// file); rectangular-puzzle/crossword with a grid of cells (x, y, type
// block or void, solution), words as lists of cells, clues tied to words by
// id.
#pragma once
#include <string>
#include <string_view>

#include "formats/crossword.h"

namespace zw::formats {

Outcome<Crossword> ReadJpz(std::string_view bytes);

// The first file a zip holds, at most limit bytes of it; empty with why
// when it cannot be had.
Outcome<std::string> FirstFileInZip(std::string_view zip, size_t limit);

}  // namespace zw::formats
