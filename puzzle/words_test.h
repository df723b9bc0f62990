// Puzzles for the tests, written as their words.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "puzzle/codec.h"
#include "puzzle/puzzle.h"

namespace zw::puzzle::testing {

// A puzzle of that size whose words are given as "column,row answer", across then down.
inline Puzzle WithWords(int columns, int rows, const std::vector<std::string>& across,
                        const std::vector<std::string>& down) {
  Puzzle p;
  p.Columns = static_cast<int16_t>(columns);
  p.Rows = static_cast<int16_t>(rows);
  for (auto [list, words] : {std::pair{&p.Across, &across}, std::pair{&p.Down, &down}}) {
    for (const std::string& w : *words) {
      Position position = ParsePosition(w);
      PuzzleWord word;
      word.Column = static_cast<uint8_t>(position.Column);
      word.Row = static_cast<uint8_t>(position.Row);
      word.Answer = position.Answer;
      list->Insert(word);
    }
  }
  return p;
}

}  // namespace zw::puzzle::testing
