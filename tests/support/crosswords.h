// Small crosswords for the format tests, written as rows of letters.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/crossword.h"

namespace zw::testing {

// The text with the first from replaced by to; a test fails when from is not there.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// "." is a block and "_" a void square; the clues follow the grid's
// numbering (across before down for one number), "Clue 1 Across" and so on
// where none is given.
inline formats::Crossword MakeCrossword(const std::vector<std::string>& rows,
                                        const std::vector<std::string>& clues = {}, const std::string& title = "Test",
                                        const std::string& author = "Tester") {
  formats::Crossword cw;
  cw.Title = title;
  cw.Author = author;
  cw.Height = static_cast<int>(rows.size());
  cw.Width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (const std::string& row : rows) {
    for (char c : row) {
      formats::Square square;
      square.Kind = c == '.' ? formats::Square::Block : c == '_' ? formats::Square::Void : formats::Square::Letter;
      if (square.Kind == formats::Square::Letter) square.Solution = std::string(1, c);
      cw.Squares.push_back(square);
    }
  }
  size_t i = 0;
  for (const formats::Slot& s : formats::NumberSlots(cw)) {
    std::string text = i < clues.size() ? clues[i]
                                        : "Clue " + std::to_string(s.Number) + " " +
                                              std::string(formats::DirectionName(s.Direction));
    cw.Clues.push_back({s.Direction, s.Number, s.Column, s.Row, text, s.Length});
    ++i;
  }
  return cw;
}

}  // namespace zw::testing
