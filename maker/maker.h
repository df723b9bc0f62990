// The puzzle maker: its context, the puzzle it edits, and the commands of its
// main menu.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/clock.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/text_screen.h"
#include "puzzle/puzzle.h"

namespace zw::maker {

// The maker keeps shorter titles and authors than the game.
constexpr size_t kTitleLength = 60;
constexpr size_t kAuthorLength = 60;

struct Maker {
  Maker(platform::TextScreen& makerScreen, platform::Keyboard& makerKeyboard)
      : Screen(makerScreen), Keyboard(makerKeyboard) {}
  platform::TextScreen& Screen;
  platform::Keyboard& Keyboard;
  // The puzzle being edited: its grid holds blocks, empty squares ("_")
  // and letters, and the words follow the grid (SyncWords).
  std::optional<puzzle::Puzzle> Puzzle;
  std::string CurrentFileName;  // offered when saving
  // Times the wait for a door's lock when saving into its directory; the
  // system's clock when null (tests put their own).
  platform::Clock* Clock = nullptr;
};

// Start-up after the usage check: loads the file named by the one argument,
// runs the main menu and returns the exit code.
int RunMaker(Maker& maker, const std::vector<std::string>& args);
void MainLoop(Maker& maker);
// A puzzle whose grid can be drawn and edited (a failed load leaves columns 0).
bool HasGrid(const Maker& maker);

void NewPuzzle(Maker& maker);
void DrawPuzzle(Maker& maker);
void EditGrid(Maker& maker);
void EditClues(Maker& maker);
bool LoadPuzzle(Maker& maker, std::string_view path);
void SavePuzzle(Maker& maker);

}  // namespace zw::maker
