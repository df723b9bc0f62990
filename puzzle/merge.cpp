/*
 * Carries the solved marks of one visit into the puzzle now on file, by comparing what was played
 * with what was first read, across and down each against its own list.
 */
#include "puzzle/merge.h"

#include "text/case.h"
#include "text/number.h"

namespace zw::puzzle {
namespace {

bool SameAnswer(const PuzzleWord& a, const PuzzleWord& b) {
  return text::UpperCase(a.answer) == text::UpperCase(b.answer);
}

void MergeList(WordList& onDisk, const WordList& asRead, const WordList& played) {
  for (const PuzzleWord& word : played) {
    if (!word.solved) continue;
    const PuzzleWord* before = asRead.Find(word.column, word.row);
    if (before && before->solved && SameAnswer(*before, word)) continue;  // not this visit's
    PuzzleWord* there = onDisk.Find(word.column, word.row);
    // Find goes by the start alone, so the answers are compared too: a word replaced at the same
    // place gets no mark.
    if (there && SameAnswer(*there, word)) there->solved = true;
  }
}

}  // namespace

void MergeSolvedWords(Puzzle& onDisk, const Puzzle& asRead, const Puzzle& played) {
  MergeList(onDisk.across, asRead.across, played.across);
  MergeList(onDisk.down, asRead.down, played.down);
}

}  // namespace zw::puzzle
