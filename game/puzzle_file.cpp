#include "game/puzzle_file.h"

#include <string>

#include "door/console.h"
#include "game/game.h"
#include "platform/dosfs.h"
#include "puzzle/reader.h"

namespace zw::game {
namespace {
class FileLines : public puzzle::LineSource {
 public:
  explicit FileLines(platform::TextFile& file) : file_(file) {}
  std::string NextLine() override {
    std::string line;
    file_.ReadLine(line, 255);
    return line;
  }

 private:
  platform::TextFile& file_;
};
}  // namespace

std::optional<LoadedPuzzle> ReadPuzzleFile(Game& game, std::string_view name) {
  platform::TextFile file;
  if (!file.Open(name)) return std::nullopt;
  FileLines lines(file);
  puzzle::ReadResult result = puzzle::ParsePuzzle(lines);
  file.Close();
  if (result.error == puzzle::PuzzleError::None) return LoadedPuzzle{std::move(result.puzzle), result.allSolved};
  door::PrintText(game.door, puzzle::PuzzleErrorMessage(result.error));
  door::WaitKey(game.door);
  return std::nullopt;
}

std::optional<puzzle::Header> ReadPuzzleHeader(std::string_view name) {
  platform::TextFile file;
  if (!file.Open(name)) return std::nullopt;
  FileLines lines(file);
  puzzle::Header header = puzzle::ReadHeader(lines);
  if (file.failed()) return std::nullopt;
  return header;
}

}  // namespace zw::game
