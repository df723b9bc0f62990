// The puzzle maker's context: its screen and keyboard, the puzzle it edits
// and the file it came from. The commands of its main menu are in menu.h,
// grid.h, clues.h and load_save.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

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

}  // namespace zw::maker
