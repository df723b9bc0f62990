#include "game/puzzle_file.h"

#include <string>

#include "door/console.h"
#include "formats/door_puzzle.h"
#include "formats/formats.h"
#include "game/colours.h"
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

std::optional<LoadedPuzzle> ReadUploadedPuzzle(Game& game, std::string_view name) {
  // One byte past the limit tells an oversized file apart, which is refused.
  std::optional<std::string> bytes = platform::ReadFileBytes(name, formats::kMaxFileSize + 1);
  if (!bytes || formats::DetectFormat(*bytes) == formats::Format::Door) return ReadPuzzleFile(game, name);
  formats::Outcome<puzzle::Puzzle> imported = formats::Import(*bytes);
  if (imported.ok()) {
    puzzle::Puzzle asRead = imported.value;
    return LoadedPuzzle{std::move(imported.value), false, std::move(asRead)};
  }
  // One line, which the upload's blank ends.
  constexpr size_t kLine = 78;
  std::string why = imported.refusal;
  if (why.size() > kLine) why = formats::CutAtWord(why, kLine - 3) + "...";
  door::SetColour(game.door, colour::kUploadRefused);
  door::PrintText(game.door, why);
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
