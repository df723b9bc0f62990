// The clue editor: walks the across and down words and edits their clues.
#include <string>

#include "maker/console.h"
#include "maker/maker.h"
#include "maker/words.h"

namespace zw::maker {
namespace {

constexpr char kVertical = '\xB3';
constexpr std::string_view kCluePrefix = "Clue = ";

// Position and mode together select the current word. No pointer to it is stored between calls:
// Word() looks it up when needed, and the methods that use it do nothing to a word that isn't
// found.
struct ClueEditor {
  Maker& maker;
  puzzle::Puzzle& puzzle;
  Cell position;
  Direction mode = Direction::Across;

  puzzle::PuzzleWord* Word() { return puzzle.words(mode).Find(position.column, position.row); }

  void ShowClue(int foreground) {
    maker.screen.MoveCursor(1, 25);
    SetColours(maker, foreground);
    maker.screen.Write(kCluePrefix);
    if (puzzle::PuzzleWord* word = Word()) WriteGlyphs(maker, word->clue);
  }

  void ClearClueLine() {
    SetColours(maker, colour::kLightGrey);
    maker.screen.MoveCursor(1, 25);
    maker.screen.ClearToEol();
  }

  // Each cell of the current word as its letter, a blank and the separator.
  void DrawWord(bool highlighted) {
    puzzle::PuzzleWord* word = Word();
    if (!word) return;
    for (size_t k = 0; k < word->answer.size(); ++k) {
      // A cell is three screen columns wide: grid cell (2, 1) puts its letter at column 3 * 2 - 1
      // = 5, row 1 + 3 = 4, and its separator at column 7.
      auto [c, r] = puzzle::CellOf(word->column, word->row, mode, static_cast<int>(k));
      if (!puzzle::Grid::Inside(c, r)) break;
      maker.screen.MoveCursor(3 * c - 1, r + 3);
      if (highlighted) SetColours(maker, colour::kYellow, colour::kRed);
      else SetColours(maker, colour::kLightGrey);
      maker.screen.WriteGlyph(puzzle.grid.at(c, r));
      maker.screen.WriteGlyph(' ');
      SetColours(maker, colour::kLightGrey);
      maker.screen.WriteGlyph(kVertical);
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
    // Must come before the assignments, because it finds the word to turn grey through the old
    // position and mode. Afterwards it would redraw the new word and leave the old one red.
    Unhighlight();
    position = next;
    mode = direction;
    Highlight();
  }

  // True when the entry ended with Esc.
  bool EnterClue() {
    puzzle::PuzzleWord* word = Word();
    if (!word) return false;
    ClearClueLine();
    ShowClue(colour::kYellow);
    bool escaped = false;
    for (;;) {
      Key key = ReadKey(maker);
      if (key.extended()) continue;
      if (key.code == kEnter) break;
      if (key.code == kEsc) {
        escaped = true;
        break;
      }
      if (key.code == kBackspace) {
        if (word->clue.empty()) continue;
        word->clue.pop_back();
        // ShowClue only writes over what is there, so without this the deleted character would
        // stay on the screen.
        ClearClueLine();
        ShowClue(colour::kYellow);
      } else if (key.code >= 32 && key.code <= 127 && word->clue.size() < puzzle::kClueLength) {
        // Each accepted key changes the stored clue at once, so Esc keeps the text typed so far
        // just as Enter does.
        word->clue += static_cast<char>(key.code);
        // the line holds "Clue = " and 73 characters; the rest is kept unseen
        if (kCluePrefix.size() + word->clue.size() <= platform::VideoMemory::kColumns) {
          maker.screen.WriteGlyph(key.code);
        }
      }
    }
    ClearClueLine();
    ShowClue(colour::kLightGrey);
    return escaped;
  }
};

bool FirstLetter(const puzzle::Puzzle& p, Cell& found) {
  for (int r = 1; r <= p.rows; ++r) {
    for (int c = 1; c <= p.columns; ++c) {
      // The first letter in reading order has no letter to its left, so it begins an across word,
      // which suits the starting mode.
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
  puzzle::Puzzle& p = *maker.puzzle;
  SyncWords(p);
  Cell first;
  // Without a letter there is no word to edit: nothing is drawn and no key is read.
  if (!FirstLetter(p, first)) return;
  ClueEditor editor{maker, p, first, Direction::Across};
  editor.Highlight();
  SetColours(maker, colour::kLightMagenta);
  WriteAt(maker, 60, 11, "Hit \"ESC\" to exit");
  // Writing the hint moved the cursor away; redrawing the clue line brings it back behind the
  // clue.
  editor.ClearClueLine();
  editor.ShowClue(colour::kLightGrey);
  for (;;) {
    Key key = ReadKey(maker);
    if (key.extended()) {
      switch (key.scan) {
        case platform::scan::kRight: editor.MoveTo(NextAcross(p, editor.position), Direction::Across); break;
        case platform::scan::kLeft: editor.MoveTo(PreviousAcross(p, editor.position), Direction::Across); break;
        case platform::scan::kUp: editor.MoveTo(PreviousDown(p, editor.position), Direction::Down); break;
        case platform::scan::kDown: editor.MoveTo(NextDown(p, editor.position), Direction::Down); break;
        default: break;
      }
      continue;
    }
    if (key.code == kEsc || key.code == 'Q' || key.code == 'q') return;
    // Esc inside a clue leaves the whole editor, while Enter comes back here for the next move.
    if (key.code == kEnter && editor.EnterClue()) return;
  }
}

}  // namespace zw::maker
