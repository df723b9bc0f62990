// The clue editor: walks the across and down words and edits their clues.
#include "maker/clues.h"

#include <string>

#include "maker/console.h"
#include "maker/positions.h"
#include "maker/words.h"

namespace zw::maker {
namespace {

constexpr char kVertical = '\xB3';
constexpr std::string_view kCluePrefix = "Clue = ";

// Position and Mode together name the current word. It is looked up again at each use, so no
// pointer to a word is kept between keys.
struct ClueEditor {
  maker::Maker& Maker;
  puzzle::Puzzle& Puzzle;
  Cell Position;
  Direction Mode = Direction::Across;

  // Null when no word of this direction starts at Position; the methods below check for that
  // before they use it.
  puzzle::PuzzleWord* Word() { return Puzzle.words(Mode).Find(Position.Column, Position.Row); }

  void ShowClue(int foreground) {
    Maker.Screen.MoveCursor(1, position::kBottomRow);
    SetColours(Maker, foreground);
    Maker.Screen.Write(kCluePrefix);
    // The prefix takes 7 columns, so the clue starts in column 8 and WriteGlyphs cuts it after 73
    // characters. Control bytes from a loaded clue come out as glyphs.
    if (puzzle::PuzzleWord* word = Word()) WriteGlyphs(Maker, word->Clue);
  }

  void ClearClueLine() {
    SetColours(Maker, colour::kLightGrey);
    Maker.Screen.MoveCursor(1, position::kBottomRow);
    Maker.Screen.ClearToEol();
  }

  // Each cell of the current word as its letter, a blank and the separator.
  void DrawWord(bool highlighted) {
    puzzle::PuzzleWord* word = Word();
    if (!word) return;
    for (size_t k = 0; k < word->Answer.size(); ++k) {
      auto [c, r] = puzzle::CellOf(word->Column, word->Row, Mode, static_cast<int>(k));
      // Stops at the grid's edge, so an answer that runs past it never makes the read below leave
      // the grid.
      if (!puzzle::Grid::Inside(c, r)) break;
      Maker.Screen.MoveCursor(position::CellColumn(c), position::CellRow(r));
      if (highlighted) SetColours(Maker, colour::kYellow, colour::kRed);
      else SetColours(Maker, colour::kLightGrey);
      Maker.Screen.WriteGlyph(Puzzle.Grid.at(c, r));
      Maker.Screen.WriteGlyph(' ');
      // The separator goes back to grey, so a highlight covers the letter and its blank but not
      // the line between cells.
      SetColours(Maker, colour::kLightGrey);
      Maker.Screen.WriteGlyph(kVertical);
    }
  }

  void Highlight() {
    DrawWord(true);
    ShowClue(colour::kLightGrey);
  }

  void Unhighlight() {
    DrawWord(false);
    ClearClueLine();
  }

  void MoveTo(Cell next, Direction direction) {
    // Has to come first: it finds the old word through Position and Mode, which the next lines
    // overwrite.
    Unhighlight();
    Position = next;
    Mode = direction;
    Highlight();
  }

  // True when the entry ended with Esc.
  bool EnterClue() {
    // Keys change the word's clue directly, with no copy to fall back on. Esc therefore keeps what
    // was typed, and differs from Enter just in the result, which makes EditClues leave too.
    puzzle::PuzzleWord* word = Word();
    if (!word) return false;
    ClearClueLine();
    ShowClue(colour::kYellow);
    bool escaped = false;
    for (;;) {
      Key key = ReadKey(Maker);
      if (key.extended()) continue;
      if (key.Code == kEnter) break;
      if (key.Code == kEsc) {
        escaped = true;
        break;
      }
      if (key.Code == kBackspace) {
        if (word->Clue.empty()) continue;
        word->Clue.pop_back();
        // The whole line is drawn anew because the clue may be longer than its visible part: going
        // from 75 to 74 characters must still show the first 73.
        ClearClueLine();
        ShowClue(colour::kYellow);
      } else if (key.Code >= 32 && key.Code <= 127 && word->Clue.size() < puzzle::kClueLength) {
        word->Clue += static_cast<char>(key.Code);
        // the line holds "Clue = " and 73 characters; the rest is kept unseen
        if (kCluePrefix.size() + word->Clue.size() <= platform::VideoMemory::kColumns) {
          Maker.Screen.WriteGlyph(key.Code);
        }
      }
    }
    ClearClueLine();
    ShowClue(colour::kLightGrey);
    return escaped;
  }
};

bool FirstLetter(const puzzle::Puzzle& p, Cell& found) {
  for (int r = 1; r <= p.Rows; ++r) {
    for (int c = 1; c <= p.Columns; ++c) {
      if (IsLetterAt(p, c, r)) {
        found = {c, r};
        return true;
      }
    }
  }
  return false;
}

}  // namespace

void EditClues(Maker& maker) {
  puzzle::Puzzle& p = *maker.Puzzle;
  // Brings the word lists in line with the grid before words are looked up in them.
  SyncWords(p);
  Cell first;
  if (!FirstLetter(p, first)) return;
  ClueEditor editor{maker, p, first, Direction::Across};
  editor.Highlight();
  SetColours(maker, colour::kLightMagenta);
  WriteAt(maker, position::kCluesHintColumn, position::kCluesHintRow, "Hit \"ESC\" to exit");
  // Writing the hint moved the cursor away, so the clue line is drawn again and the cursor ends up
  // behind the clue.
  editor.ClearClueLine();
  editor.ShowClue(colour::kLightGrey);
  for (;;) {
    Key key = ReadKey(maker);
    if (key.extended()) {
      switch (key.Scan) {
        // The arrow also sets the direction: left and right switch to across words, up and down to
        // down words, whatever the mode was before.
        case platform::scan::kRight: editor.MoveTo(NextAcross(p, editor.Position), Direction::Across); break;
        case platform::scan::kLeft: editor.MoveTo(PreviousAcross(p, editor.Position), Direction::Across); break;
        case platform::scan::kUp: editor.MoveTo(PreviousDown(p, editor.Position), Direction::Down); break;
        case platform::scan::kDown: editor.MoveTo(NextDown(p, editor.Position), Direction::Down); break;
        default: break;
      }
      continue;
    }
    if (key.Code == kEsc || key.Code == 'Q' || key.Code == 'q') return;
    if (key.Code == kEnter && editor.EnterClue()) return;
  }
}

}  // namespace zw::maker
