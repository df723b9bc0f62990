#include <vector>

#include "maker/puzzle_file.h"
#include "maker/words.h"

namespace zw::maker {
namespace {

// A one-letter run without a clue whose letter a longer word the other way
// holds says nothing: the door would only refuse the file for its empty
// clue, and the letter is saved with the longer word.
bool SaysNothing(const puzzle::Puzzle& p, const puzzle::PuzzleWord& word, Direction direction) {
  if (word.Answer.size() != 1 || !word.Clue.empty()) return false;
  const int c = word.Column, r = word.Row;
  return direction == Direction::Across ? IsLetterAt(p, c, r - 1) || IsLetterAt(p, c, r + 1)
                                        : IsLetterAt(p, c - 1, r) || IsLetterAt(p, c + 1, r);
}

}  // namespace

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
      if (SaysNothing(puzzle, *word, direction)) return;
      written.push_back(word);
      if (word->Clue.empty()) out.Messages.push_back("Clue missing for " + letters);
    });
  }
  out.Messages.push_back("------ END ------");
  out.File = puzzle::FormatPuzzle(puzzle, entries[0], entries[1], puzzle::StatusLines::Blank);
  return out;
}

}  // namespace zw::maker
