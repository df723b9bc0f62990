// Crossword files of the wider world, in and out of the door's puzzle:
// Across Lite .puz and text, ipuz and JPZ, each recognised by its content.
// Pure: bytes in, a puzzle (or bytes) or a refusal out, never a file touched.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "formats/crossword.h"
#include "puzzle/puzzle.h"

namespace zw::formats {

enum class Format { Door, Puz, Ipuz, Jpz, AcrossText };

// What the bytes are; anything not recognised as another format is taken
// for the door's own.
Format DetectFormat(std::string_view bytes);
std::string_view FormatName(Format format);

// No crossword comes near this; bigger is refused unread.
constexpr size_t kMaxFileSize = 4 << 20;

struct ImportOptions {
  std::string Key;  // four digits that unlock a scrambled .puz
};

// A published crossword's file as the format gives it (the door's own
// format through the game's reader).
Outcome<Crossword> ReadCrossword(Format format, std::string_view bytes, const ImportOptions& options = {});
// One file, whatever its format, as a door puzzle: a published crossword
// with every word unsolved, the door's own format as the game's reader
// reads it (solved words and all).
Outcome<puzzle::Puzzle> Import(std::string_view bytes, const ImportOptions& options = {});
Outcome<std::string> Export(const puzzle::Puzzle& puzzle, Format format);

}  // namespace zw::formats
