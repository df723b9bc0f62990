// Writing a played puzzle back over its file.
#pragma once
#include <string>
#include <string_view>

#include "puzzle/puzzle.h"

namespace zw::game {

struct Game;

// Writes the puzzle over the file and gives it its solved name when no
// word is left open.
void SaveProgress(Game& game, const puzzle::Puzzle& puzzle, std::string_view name);
// The name a fully solved puzzle file is given: ZWPUZZLE.QRX becomes SVPuzzle.QRX.
std::string SolvedName(std::string_view name);

}  // namespace zw::game
