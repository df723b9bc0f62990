#include "maker/puzzle_file.h"
#include "maker/words.h"
#include "puzzle/text.h"

namespace zw::maker {
namespace {

void Line(std::string& file, std::string_view text) {
  file += text;
  file += "\r\n";
}

}  // namespace

SaveText FormatPuzzleFile(EditPuzzle& puzzle) {
  SaveText out;
  std::string& file = out.file;
  Line(file, puzzle.title);
  Line(file, std::to_string(puzzle.columns));
  Line(file, std::to_string(puzzle.rows));
  Line(file, puzzle.author);
  Line(file, puzzle::kAcrossHeader);
  out.messages.push_back("----- ACROSS -----");
  for (Direction direction : {Direction::Across, Direction::Down}) {
    puzzle::WordList& list = direction == Direction::Across ? puzzle.across : puzzle.down;
    if (direction == Direction::Down) {
      Line(file, puzzle::kDownHeader);
      out.messages.push_back("------ DOWN ------");
    }
    ForEachRun(puzzle, direction, [&](int column, int row, const std::string& letters) {
      std::string answer = puzzle::UpperCase(letters).substr(0, kAnswerLength);
      const std::string missing = "Clue missing for " + letters;
      puzzle::PuzzleWord* word = list.Find(column, row);
      bool found = word != nullptr;
      if (found) {
        word->answer = answer;
      } else {
        out.messages.push_back(missing);
        puzzle::PuzzleWord fresh;
        fresh.column = static_cast<uint8_t>(column);
        fresh.row = static_cast<uint8_t>(row);
        fresh.answer = answer;
        list.Insert(std::move(fresh));
        word = list.Find(column, row);
      }
      Line(file, std::to_string(column) + "," + std::to_string(row) + " " + answer);
      Line(file, word->clue);
      Line(file, " ");
      if (found && word->clue.empty()) out.messages.push_back(missing);
    });
  }
  Line(file, puzzle::kEndLine);
  out.messages.push_back("------ END ------");
  return out;
}

}  // namespace zw::maker
