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

bool ReadPuzzleFile(Game& game, std::string_view name) {
  game.AllSolved = true;
  platform::TextFile file;
  if (!file.Open(name)) return false;
  FileLines lines(file);
  puzzle::ReadResult result = puzzle::ParsePuzzle(lines, game.CurrentPuzzle);
  file.Close();
  game.AllSolved = result.allSolved;
  if (result.error == puzzle::PuzzleError::None) return true;
  door::PrintText(game.door, puzzle::PuzzleErrorMessage(result.error));
  door::WaitKey(game.door);
  return false;
}

}  // namespace zw::game
