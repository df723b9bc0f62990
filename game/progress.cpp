#include "game/progress.h"

#include <string>

#include "door/console.h"
#include "game/game.h"
#include "platform/dosfs.h"
#include "puzzle/codec.h"

namespace zw::game {

// "SVPuzzle" and the old name's last four characters, cut to eight and
// three the way DOS cuts a longer name, so an extension of fewer than three
// letters is kept too (ZWPUZZLE.AB becomes SVPuzzle.AB).
std::string SolvedName(std::string_view name) {
  std::string formed = "SVPuzzle" + std::string(name.substr(name.size() < 4 ? 0 : name.size() - 4));
  size_t dot = formed.find('.');
  std::string base = formed.substr(0, dot).substr(0, 8);
  if (dot == std::string::npos) return base;
  return base + "." + formed.substr(dot + 1).substr(0, 3);
}

void SaveProgress(Game& game, const puzzle::Puzzle& puzzle, std::string_view name) {
  door::Door& d = game.door;
  const std::string shown(name);
  if (!platform::ReplaceFile(name, puzzle::FormatPuzzle(puzzle))) {
    door::ClearScreen(d);
    door::PrintLine(d, "Unable to save puzzle: " + shown + ". Please report error to sysop.");
    door::WaitKey(d);
    return;
  }
  if (!puzzle::EveryWordSolved(puzzle)) return;
  if (!platform::RenameNoReplace(name, SolvedName(name))) {
    door::ClearScreen(d);
    door::PrintLine(d, "Unable to rename solved puzzle: " + shown);
    door::WaitKey(d);
  }
}

}  // namespace zw::game
