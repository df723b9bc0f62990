#include "game/puzzle_file.h"

#include <string>

#include "door/console.h"
#include "game/game.h"
#include "platform/dosfs.h"
#include "puzzle/reader.h"
#include "text/lines.h"

namespace zw::game {

std::optional<LoadedPuzzle> ReadPuzzleFile(Game& game, std::string_view name) {
  platform::TextFile file;
  if (!file.Open(name)) return std::nullopt;
  text::FileLines lines(file);
  puzzle::ReadResult result = puzzle::ParsePuzzle(lines);
  file.Close();
  if (result.error == puzzle::PuzzleError::None) {
    puzzle::Puzzle asRead = result.puzzle;
    return LoadedPuzzle{std::move(result.puzzle), result.allSolved, std::move(asRead)};
  }
  door::PrintText(game.door, puzzle::PuzzleErrorMessage(result.error));
  door::WaitKey(game.door);
  return std::nullopt;
}

std::optional<puzzle::Header> ReadPuzzleHeader(std::string_view name) {
  platform::TextFile file;
  if (!file.Open(name)) return std::nullopt;
  text::FileLines lines(file);
  puzzle::Header header = puzzle::ReadHeader(lines);
  if (file.failed()) return std::nullopt;
  return header;
}

}  // namespace zw::game
