// Where the game's screens put things, named by what stands there, as
// colours.h names their colours. Columns and rows count from 1 on the
// 80 by 25 screen.
#pragma once
#include <cstddef>

namespace zw::game::position {

inline constexpr int kCentreColumn = 40;  // the program's name and a puzzle's title are centred on it

// The title box of the menu, the chooser and the high scores: rows 1 to 3,
// centred on this column.
inline constexpr int kTitleBoxTop = 1;
inline constexpr int kTitleBoxCentre = 39;

// Title screen
inline constexpr int kTitleNameRow = 4;
inline constexpr int kTitleVersionCentre = 36, kTitleVersionRow = 6;

// Main menu
inline constexpr int kMenuCreditColumn = 27, kMenuCreditRow = 5;
inline constexpr int kMenuColumn = 11;     // the items and the prompt for a choice
inline constexpr int kMenuChoiceRow = 14;  // a row lower with the league's item, and with line mode's

// Puzzle chooser
inline constexpr int kChooserPageColumn = 60, kChooserPageRow = 1;
inline constexpr int kChooserListRow = 5;  // a blank line, then the page's puzzles
inline constexpr int kChooserPromptRow = 18;

// Play screen: the grid from the top left corner, a panel right of it.
inline constexpr int GridCellColumn(int column) { return 3 * column - 1; }  // a square, from 1
inline constexpr int GridCellRow(int row) { return row + 1; }
inline constexpr int kPanelColumn = 63;    // the options, the guesses, the messages and what is typed
inline constexpr int kEnterAnswerRow = 8;  // an option left out once every word is solved
inline constexpr int kGoToRow = 9;         // the option of G, with NUMBERS YES
inline constexpr int kGuessesRow = 15;
inline constexpr int kGuessesCountColumn = 77;
inline constexpr int kMessageRow = 18;  // the prompts, refusals and verdicts
inline constexpr int kAnswerRow = 19;   // what the caller types
inline constexpr int kClueRow = 23;
inline constexpr size_t kClueLineWidth = 80;  // a numbered clue line never goes past it
inline constexpr int kPuzzleTitleRow = 24;

}  // namespace zw::game::position
