#include <vector>

#include "maker/puzzle_file.h"
#include "maker/words.h"

namespace zw::maker {

SaveText FormatPuzzleFile(puzzle::Puzzle& puzzle) {
  SaveText out;
  SyncWords(puzzle);
  std::vector<const puzzle::PuzzleWord*> entries[2];
  for (Direction direction : {Direction::Across, Direction::Down}) {
    out.Messages.push_back(direction == Direction::Across ? "----- ACROSS -----" : "------ DOWN ------");
    const puzzle::WordList& list = puzzle.words(direction);
    auto& written = entries[direction == Direction::Across ? 0 : 1];
    ForEachRun(puzzle, direction, [&](int column, int row, const std::string& letters) {
      const puzzle::PuzzleWord* word = list.Find(column, row);
      written.push_back(word);
      if (word->Clue.empty()) out.Messages.push_back("Clue missing for " + letters);
    });
  }
  out.Messages.push_back("------ END ------");
  out.File = puzzle::FormatPuzzle(puzzle, entries[0], entries[1], puzzle::StatusLines::Blank);
  return out;
}

}  // namespace zw::maker
