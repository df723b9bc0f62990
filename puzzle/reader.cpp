#include "puzzle/reader.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "puzzle/text.h"

namespace zw::puzzle {

std::string TextLines::NextLine() {
  if (pos_ >= bytes_.size()) return {};
  size_t lf = bytes_.find('\n', pos_);
  size_t end = lf == std::string_view::npos ? bytes_.size() : lf;
  std::string_view line = bytes_.substr(pos_, end - pos_);
  pos_ = lf == std::string_view::npos ? bytes_.size() : lf + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line.substr(0, 255));
}

std::string_view PuzzleErrorMessage(PuzzleError error) {
  switch (error) {
    case PuzzleError::None: return {};
    case PuzzleError::Invalid: return "Error loading Puzzle. Please inform sysop";
    case PuzzleError::AcrossClueMissing: return "Error loading Puzzle. Clue missing. Please inform sysop";
    case PuzzleError::DownClueMissing: return "Error loading Puzzle. Clue Missing. Please inform sysop";
  }
  return {};
}

namespace {

constexpr size_t kTitleLength = 80;
constexpr size_t kAnswerLength = 25;
constexpr size_t kClueLength = 75;

bool EndsSection(const std::string& line) { return !line.empty() && line[0] == '-'; }

struct Position {
  int column = 0, row = 0;
  std::string answer;
};

// "3,1 CAT": the column is read up to and including the first comma, the
// row from that comma over as many characters as the first blank's place.
// A missing comma or blank reads as 0.
Position ReadPosition(const std::string& line) {
  Position p;
  size_t comma = line.find(',');
  size_t blank = line.find(' ');
  size_t commaPlace = comma == std::string::npos ? 0 : comma + 1;  // counted from 1
  size_t blankPlace = blank == std::string::npos ? 0 : blank + 1;
  p.column = RoundToInt16(ParseNumber(std::string_view(line).substr(0, commaPlace)));
  if (commaPlace > 0) {
    p.row = RoundToInt16(ParseNumber(std::string_view(line).substr(commaPlace - 1, blankPlace)));
  }
  if (blankPlace > 0) p.answer = line.substr(blankPlace);
  return p;
}

class Reader {
 public:
  Reader(LineSource& lines, Puzzle& puzzle) : lines_(lines), puzzle_(puzzle) {
    for (auto& row : letters_) std::fill(std::begin(row), std::end(row), kNoLetter);
  }

  ReadResult Run() {
    puzzle_ = Puzzle{};
    puzzle_.title = lines_.NextLine().substr(0, kTitleLength);
    puzzle_.columns = RoundToInt16(ParseNumber(lines_.NextLine()));
    puzzle_.rows = RoundToInt16(ParseNumber(lines_.NextLine()));
    puzzle_.author = lines_.NextLine().substr(0, kTitleLength);
    // Nothing may ever land outside the 20 by 20 grid.
    if (puzzle_.columns < 1 || puzzle_.rows < 1 || puzzle_.columns > kMaxGrid || puzzle_.rows > kMaxGrid) {
      return Fail(PuzzleError::Invalid);
    }
    lines_.NextLine();  // the across header
    std::string line = lines_.NextLine();
    do {
      if (!Entry(line, true)) return result_;
      line = lines_.NextLine();
    } while (!EndsSection(line));
    line = lines_.NextLine();
    do {
      if (!Entry(line, false)) return result_;
      line = lines_.NextLine();
    } while (!EndsSection(line));
    return result_;
  }

 private:
  ReadResult Fail(PuzzleError error) {
    result_.error = error;
    return result_;
  }

  bool Entry(const std::string& positionLine, bool across) {
    Position p = ReadPosition(positionLine);
    size_t length = p.answer.size();
    int last = (across ? p.column : p.row) + static_cast<int>(length) - 1;
    if (p.column < 1 || p.column > puzzle_.columns || p.row < 1 || p.row > puzzle_.rows || length == 0 ||
        last > kMaxGrid) {
      Fail(PuzzleError::Invalid);
      return false;
    }
    std::string clue = lines_.NextLine();
    if (clue.empty()) {
      Fail(across ? PuzzleError::AcrossClueMissing : PuzzleError::DownClueMissing);
      return false;
    }
    std::string status = lines_.NextLine();
    if (!status.empty() && status[0] != ' ' && status[0] != '*') {
      Fail(PuzzleError::Invalid);
      return false;
    }
    bool solved = !status.empty() && status[0] == '*';
    for (size_t k = 0; k < length; ++k) {
      int column = p.column + (across ? static_cast<int>(k) : 0);
      int row = p.row + (across ? 0 : static_cast<int>(k));
      uint8_t letter = static_cast<uint8_t>(p.answer[k]);
      int16_t& placed = letters_[row - 1][column - 1];
      uint8_t& cell = puzzle_.grid.at(column, row);
      if (across) {
        if (placed != kNoLetter) {  // two across words may not share a cell
          Fail(PuzzleError::Invalid);
          return false;
        }
        placed = letter;
        cell = solved ? letter : kOpen;
      } else {
        if (placed != kNoLetter && placed != letter) {
          Fail(PuzzleError::Invalid);
          return false;
        }
        placed = letter;
        if (solved) {
          cell = letter;
        } else if (cell == kBlock) {
          cell = kDownOnly;
        }
      }
    }
    if (!solved) result_.allSolved = false;
    PuzzleWord word;
    word.column = static_cast<uint8_t>(p.column);
    word.row = static_cast<uint8_t>(p.row);
    word.answer = p.answer.substr(0, kAnswerLength);
    word.clue = clue.substr(0, kClueLength);
    word.solved = solved;
    (across ? puzzle_.across : puzzle_.down).Insert(std::move(word));
    return true;
  }

  LineSource& lines_;
  Puzzle& puzzle_;
  ReadResult result_;
  // Any byte can be a letter, NUL too, so "none yet" is outside them: were
  // NUL to mean none, acceptance would hang on the order of the words, and
  // a file read and saved again would be refused.
  static constexpr int16_t kNoLetter = -1;
  int16_t letters_[kMaxGrid][kMaxGrid];
};

void AppendWords(std::string& out, const WordList& words) {
  for (const PuzzleWord& w : words) {
    out += std::to_string(w.column) + "," + std::to_string(w.row) + " " + UpperCase(w.answer) + "\r\n";
    out += w.clue + "\r\n";
    out += w.solved ? "*\r\n" : "\r\n";
  }
}

}  // namespace

ReadResult ParsePuzzle(LineSource& lines, Puzzle& puzzle) { return Reader(lines, puzzle).Run(); }

std::string FormatPuzzle(const Puzzle& puzzle) {
  std::string out;
  out += puzzle.title + "\r\n";
  out += std::to_string(puzzle.columns) + "\r\n";
  out += std::to_string(puzzle.rows) + "\r\n";
  out += puzzle.author + "\r\n";
  out += std::string(kAcrossHeader) + "\r\n";
  AppendWords(out, puzzle.across);
  out += std::string(kDownHeader) + "\r\n";
  AppendWords(out, puzzle.down);
  out += std::string(kEndLine) + "\r\n";
  return out;
}

bool EveryWordSolved(const Puzzle& puzzle) {
  for (const auto* list : {&puzzle.across, &puzzle.down}) {
    for (const PuzzleWord& w : *list) {
      if (!w.solved) return false;
    }
  }
  return true;
}

}  // namespace zw::puzzle
