// The game's own keys in the door configuration file.
#pragma once
#include <cstdint>

namespace zw::game {

struct Game;

struct GameSettings {
  int16_t SysopSecurity = 255;
  int16_t GuessLimit = 5;
  bool CountAllGuesses = true;

  void Reset() { *this = GameSettings{}; }
};

// Fills the settings from the file named by Game::ConfigName; a file that
// fails while it is read ends the game with exit code 55.
void ReadGameSettings(Game& game);

}  // namespace zw::game
