// The door game's context: the door it runs in and the game's own state.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"

namespace zw::game {

struct GameSettings {
  int16_t SysopSecurity = 255;
  int16_t GuessLimit = 5;
  bool CountAllGuesses = true;
};

inline constexpr const char* kProgramName = "Orvo's ZarnWord";
inline constexpr const char* kGameVersion = "1.40";
inline constexpr const char* kGameBaseName = "Zarnword";

struct Game {
  explicit Game(door::Door& door) : door(door) {}
  door::Door& door;
  std::string ConfigName;  // the first command-line parameter
  std::string CallerName;  // FirstName, a blank, LastName
  GameSettings settings;
  std::mt19937 random;
};

// The whole program after main has set up the machine; returns the exit code.
int RunGame(platform::Machine& machine, const std::vector<std::string>& args);

void ReadGameSettings(Game& game);
void TitleScreen(Game& game);
void MainMenu(Game& game);
[[noreturn]] void QuitGame(Game& game, int code);
void DrawTitleBox(Game& game, std::string_view text, int textColour, int frameColour);
void DrawMenuItem(Game& game, std::string_view text, int textColour, int keyColour);

// The activities of the menu and of start-up, each in its own file.
void ChoosePuzzle(Game& game);
void ShowHighScores(Game& game);
void OpenPlayerRecord(Game& game);
void UploadPuzzle(Game& game);
void DownloadMaker(Game& game);

}  // namespace zw::game
