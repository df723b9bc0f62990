#include <array>
#include <optional>

#include "maker/puzzle_file.h"
#include "puzzle/text.h"

namespace zw::maker {

namespace {

int16_t Number(std::string_view text) { return puzzle::RoundToInt16(puzzle::ParseNumber(text)); }

struct PositionLine {
  int column = 0;
  int row = 0;
  std::string answer;
};

// "column,row answer": the column from the text up to and including the
// first comma, the row from the text that starts at that comma and is as
// long as the first blank's position, the answer everything after that blank.
PositionLine ParsePosition(const std::string& line) {
  PositionLine p;
  size_t comma = line.find(',');
  size_t blank = line.find(' ');
  if (comma == std::string::npos || blank == std::string::npos) return p;
  p.column = Number(std::string_view(line).substr(0, comma + 1));
  p.row = Number(std::string_view(line).substr(comma, blank + 1));
  p.answer = line.substr(blank + 1);
  return p;
}

class Reader {
 public:
  explicit Reader(puzzle::LineSource& lines) : lines_(lines) {}

  LoadResult Read() {
    EditPuzzle& p = result_.puzzle;
    p.title = Next().substr(0, kTitleLength);
    int16_t columns = Number(Next());
    if (columns < 1) {
      p.columns = columns;
      return Fail(LoadResult::Error::kColumns);
    }
    if (columns > puzzle::kMaxGrid) return Fail(LoadResult::Error::kLine);
    p.columns = columns;
    int16_t rows = Number(Next());
    if (rows < 1) {
      p.rows = rows;
      return Fail(LoadResult::Error::kRows);
    }
    if (rows > puzzle::kMaxGrid) return Fail(LoadResult::Error::kLine);
    p.rows = rows;
    p.author = Next().substr(0, kAuthorLength);
    Next();  // the ACROSS header
    std::string line = Next();
    for (bool across : {true, false}) {
      for (;;) {
        if (!Entry(line, across)) return Fail(LoadResult::Error::kLine);
        line = Next();
        if (!line.empty() && line[0] == '-') break;
      }
      if (across) line = Next();
    }
    return std::move(result_);
  }

 private:
  std::string Next() {
    ++count_;
    return lines_.NextLine();
  }

  LoadResult Fail(LoadResult::Error error) {
    result_.error = error;
    if (error == LoadResult::Error::kLine) result_.line = count_;
    return std::move(result_);
  }

  bool Entry(const std::string& positionLine, bool across) {
    EditPuzzle& p = result_.puzzle;
    PositionLine pos = ParsePosition(positionLine);
    if (pos.column < 1 || pos.column > p.columns || pos.row < 1 || pos.row > p.rows || pos.answer.empty()) {
      return false;
    }
    std::string clue = Next();
    std::string flag = Next();
    if (!flag.empty() && flag[0] != ' ' && flag[0] != '*') return false;
    const int length = static_cast<int>(pos.answer.size());
    auto cell = [&](int k) { return across ? std::pair{pos.column + k, pos.row} : std::pair{pos.column, pos.row + k}; };
    // The declared size may be smaller, but nothing is ever placed outside the grid.
    auto [lastColumn, lastRow] = cell(length - 1);
    if (!puzzle::Grid::Inside(lastColumn, lastRow)) return false;
    for (int k = 0; k < length; ++k) {
      auto [c, r] = cell(k);
      const std::optional<uint8_t>& placed = Placed(c, r);
      uint8_t letter = static_cast<uint8_t>(pos.answer[static_cast<size_t>(k)]);
      if (placed && (across || *placed != letter)) return false;
    }
    for (int k = 0; k < length; ++k) {
      auto [c, r] = cell(k);
      uint8_t letter = static_cast<uint8_t>(pos.answer[static_cast<size_t>(k)]);
      Placed(c, r) = letter;
      p.grid.at(c, r) = letter;
    }
    puzzle::PuzzleWord word;
    word.column = static_cast<uint8_t>(pos.column);
    word.row = static_cast<uint8_t>(pos.row);
    word.answer = pos.answer.substr(0, kAnswerLength);
    word.clue = clue.substr(0, kClueLength);
    word.solved = !flag.empty() && flag[0] == '*';
    (across ? p.across : p.down).Insert(std::move(word));
    return true;
  }

  std::optional<uint8_t>& Placed(int column, int row) {
    return placed_[static_cast<size_t>((row - 1) * puzzle::kMaxGrid + (column - 1))];
  }

  puzzle::LineSource& lines_;
  LoadResult result_;
  int count_ = 0;
  // The letters placed so far, any byte an answer holds.
  std::array<std::optional<uint8_t>, puzzle::kMaxGrid * puzzle::kMaxGrid> placed_{};
};

}  // namespace

LoadResult ParsePuzzleFile(puzzle::LineSource& lines) { return Reader(lines).Read(); }

LoadResult ParsePuzzleFile(std::string_view text) {
  puzzle::TextLines lines(text);
  return ParsePuzzleFile(lines);
}

}  // namespace zw::maker
