/*
 * Carries the solved marks of one visit into the puzzle on disk, list by list, and touches nothing
 * there but Solved flags.
 */
#include "puzzle/merge.h"

#include "text/case.h"
#include "text/number.h"

namespace zw::puzzle {
namespace {

bool SameAnswer(const PuzzleWord& a, const PuzzleWord& b) {
  return text::UpperCase(a.Answer) == text::UpperCase(b.Answer);
}

void MergeList(WordList& onDisk, const WordList& asRead, const WordList& played) {
  for (const PuzzleWord& word : played) {
    if (!word.Solved) continue;
    // A word asRead lacks, or holds with another answer, counts as solved in this visit.
    const PuzzleWord* before = asRead.Find(word.Column, word.Row);
    if (before && before->Solved && SameAnswer(*before, word)) continue;  // not this visit's
    // Null when the word was moved or removed meanwhile.
    PuzzleWord* there = onDisk.Find(word.Column, word.Row);
    if (there && SameAnswer(*there, word)) there->Solved = true;
  }
}

}  // namespace

void MergeSolvedWords(Puzzle& onDisk, const Puzzle& asRead, const Puzzle& played) {
  MergeList(onDisk.Across, asRead.Across, played.Across);
  MergeList(onDisk.Down, asRead.Down, played.Down);
}

}  // namespace zw::puzzle
