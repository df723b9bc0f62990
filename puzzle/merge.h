// Callers who share a puzzle: each one's save marks the words that caller
// solved in the file as it is then, so nobody's words are lost.
#pragma once
#include "puzzle/puzzle.h"

namespace zw::puzzle {

// Marks solved in onDisk every word this visit solved: solved in played but
// not in asRead. A word is the same word when its direction, column, row and
// answer (in capitals) agree. Everything else in onDisk stays as it is:
// other callers' words, and a sysop's edits, even one that took a word's
// solved mark away after the visit began.
void MergeSolvedWords(Puzzle& onDisk, const Puzzle& asRead, const Puzzle& played);

}  // namespace zw::puzzle
