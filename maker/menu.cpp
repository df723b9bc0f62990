// Start-up, the main menu, the New Puzzle dialog and the way out.
#include "maker/menu.h"

#include <exception>
#include <string>

#include "maker/clues.h"
#include "maker/console.h"
#include "maker/file_picker.h"
#include "maker/grid.h"
#include "maker/load_save.h"
#include "maker/positions.h"
#include "platform/os/exit.h"
#include "text/case.h"
#include "text/number.h"

namespace zw::maker {
namespace {

// Folds a letter to upper case so that either case picks a command. An extended key gives 0, which
// MainLoop reads as no command; its code alone would mislead, as Home's 71 is also "G".
char UpperKey(const Key& key) {
  if (key.extended()) return 0;
  return static_cast<char>(text::UpperCase(key.Code));
}

// Asks until the answer is a whole number from 1 to 20 once rounded.
int16_t AskSize(Maker& maker, std::string_view prompt, std::string_view refusal) {
  for (;;) {
    maker.Screen.Write(prompt);
    // The range is tested after rounding, so "2.5" is taken as 3 while "0.4" becomes 0 and is
    // asked again.
    int16_t value = text::RoundToInt16(text::ParseNumber(InputLine(maker)));
    if (value >= 1 && value <= puzzle::kMaxGrid) return value;
    maker.Screen.WriteLine(refusal);
  }
}

void DrawMainScreen(Maker& maker) {
  ClearScreen(maker);
  SetColours(maker, colour::kYellow);
  WriteAt(maker, position::kTitleColumn, position::kTitleRow, "Zarnword Assistant");
  // A grid of 20 columns still clears the menu: its last square starts at column 3 * 20 - 1 = 59
  // and the menu at 63.
  if (maker.Puzzle && maker.Puzzle->Columns > 0) DrawPuzzle(maker);
  struct Item {
    int Row;
    const char* Text;
    int Colour;
  };
  static const Item kMenu[] = {
      {2, "(N)ew Puzzle", colour::kLightBlue}, {3, "(L)oad Puzzle", colour::kLightBlue},
      {4, "(G)rid Edit", colour::kLightBlue},  {5, "(C)lue edit", colour::kLightBlue},
      {7, "(S)ave", colour::kLightGreen},      {9, "(Q)uit", colour::kLightCyan},
  };
  for (const Item& item : kMenu) {
    SetColours(maker, item.Colour);
    WriteAt(maker, position::kMenuColumn, item.Row, item.Text);
  }
}

void LoadCommand(Maker& maker) {
  PickResult picked = PickFile(maker, "*.*");
  if (picked.Status != PickResult::kChosen) return;
  // After a failed load a puzzle that is still there gets 0 columns, so HasGrid turns it down and
  // the main screen leaves it out. The test of the optional comes first because a failed load can
  // also leave no puzzle.
  if (!LoadPuzzle(maker, picked.Path) && maker.Puzzle) maker.Puzzle->Columns = 0;
}

bool ConfirmQuit(Maker& maker) {
  SetColours(maker, colour::kYellow);
  maker.Screen.MoveCursor(1, position::kBottomRow);
  maker.Screen.ClearToEol();
  maker.Screen.Write("Are you sure you want to abandon any changes & exit? (y/N): ");
  Key key = ReadKey(maker);
  // Enter, an extended key or another letter counts as no.
  return !key.extended() && (key.Code == 'y' || key.Code == 'Y');
}

}  // namespace

bool HasGrid(const Maker& maker) { return maker.Puzzle && maker.Puzzle->Columns >= 1 && maker.Puzzle->Rows >= 1; }

void NewPuzzle(Maker& maker) {
  ClearScreen(maker);
  // The old puzzle goes before the first question, so if reading a key throws, no puzzle is left
  // rather than the old one.
  maker.Puzzle.reset();
  maker.Screen.Write("Enter the name of this Puzzle: ");
  std::string title = InputLine(maker);
  int16_t columns = AskSize(maker, "Number of columns: ", "Number of columns must be between 1 and 20");
  int16_t rows = AskSize(maker, "Number of rows: ", "Number of rows must be between 1 and 20");
  maker.Screen.Write("Enter your name: ");
  std::string author = InputLine(maker);
  puzzle::Puzzle& p = maker.Puzzle.emplace();
  p.Title = title.substr(0, kTitleLength);
  p.Author = author.substr(0, kAuthorLength);
  p.Columns = columns;
  p.Rows = rows;
  // Opens just the squares inside the chosen size; those beyond it keep the block they start with.
  for (int c = 1; c <= columns; ++c) {
    for (int r = 1; r <= rows; ++r) p.Grid.at(c, r) = puzzle::kOpen;
  }
}

void MainLoop(Maker& maker) {
  for (;;) {
    DrawMainScreen(maker);
    char command = 0;
    // Keys without a command are swallowed here, so the screen is redrawn after a command and not
    // after each stray key.
    while (command == 0) {
      char key = UpperKey(ReadKey(maker));
      bool needsGrid = key == 'G' || key == 'C' || key == 'S';
      bool known = key == 'N' || key == 'L' || key == 'Q' || needsGrid;
      // Without a grid to work on, G, C and S are keys like any other.
      if (known && (!needsGrid || HasGrid(maker))) command = key;
    }
    switch (command) {
      case 'N': NewPuzzle(maker); break;
      case 'L': LoadCommand(maker); break;
      case 'G': EditGrid(maker); break;
      case 'C': EditClues(maker); break;
      case 'S': SavePuzzle(maker); break;
      case 'Q':
        if (ConfirmQuit(maker)) {
          ClearScreen(maker);
          return;
        }
        // A refused quit goes round the outer loop, whose redraw wipes the question.
        break;
    }
  }
}

int RunMaker(Maker& maker, const std::vector<std::string>& args, std::string& fault) {
  maker.CurrentFileName.clear();
  try {
    // The result is not looked at: the menu comes up whether or not the file could be loaded.
    if (args.size() == 1) LoadPuzzle(maker, args[0]);
    MainLoop(maker);
  } catch (const platform::ProgramExit& e) {
    // An exit asked for deeper down keeps its own code and leaves `fault` as it was.
    return e.Code;
  } catch (const std::exception& e) {
    fault = e.what();
    return 1;
  }
  return 0;
}

}  // namespace zw::maker
