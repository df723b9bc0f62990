// Across Lite .puz files, versions 1.2 to 2.0: a 52-byte header found by
// its "ACROSS&DOWN" magic, the solution and the solver's grid, NUL-ended
// strings (title, author, copyright, the clues in the order of the grid's
// numbering, notes), then optional sections (GRBS, RTBL, GEXT, LTIM, RUSR).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/crossword.h"

namespace zw::formats {

struct PuzOptions {
  // The four digits that unlock a scrambled solution; empty when none given.
  std::string Key;
};

// A file whose checksums disagree is still read, with a warning; one cut
// short is refused. Rebus squares and scrambled files without the right key
// are refused.
Outcome<Crossword> ReadPuz(std::string_view bytes, const PuzOptions& options = {});
// Version 1.3, every checksum set; strings in Windows-1252.
Outcome<std::string> WritePuz(const Crossword& crossword);

// The file with every checksum set from what it holds, sections' too; a
// file whose layout is not whole is refused.
Outcome<std::string> WithPuzChecksums(std::string_view bytes);
// The format's 16-bit checksum over bytes, going on from start.
uint16_t PuzChecksum(std::string_view bytes, uint16_t start = 0);
// Across Lite's scrambling of a solution's letters (A to Z, read down the
// columns, blocks left out) with a key of four digits, and its undoing.
std::string ScrambleLetters(std::string_view letters, std::string_view key);
std::string UnscrambleLetters(std::string_view letters, std::string_view key);

}  // namespace zw::formats
