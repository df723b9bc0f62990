// The door game's context: the door it runs in and the game's own state.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "door/child.h"
#include "door/door.h"
#include "game/players.h"
#include "puzzle/codec.h"
#include "puzzle/puzzle.h"

namespace zw::game {

struct GameSettings {
  int16_t SysopSecurity = 255;
  int16_t GuessLimit = 5;
  bool CountAllGuesses = true;
};

inline constexpr const char* kProgramName = "Orvo's ZarnWord";
inline constexpr const char* kGameVersion = "1.40";
inline constexpr const char* kGameBaseName = "Zarnword";

// A puzzle file as ReadPuzzleFile read it: a visit to the play screen owns
// one, the upload check another.
struct LoadedPuzzle {
  puzzle::Puzzle puzzle;
  bool AllSolved = false;  // every word was solved in the file: nothing is left to answer
};

struct Game {
  explicit Game(door::Door& door) : door(door) {}
  door::Door& door;
  std::string ConfigName;  // the first command-line parameter
  std::string CallerName;  // FirstName, a blank, LastName
  GameSettings settings;
  std::mt19937 random;

  PlayerRecord CurrentPlayer;
  // False when the player record file could not be used at start-up: this
  // call's results are then never written over anybody's record.
  bool PlayerRecordUsable = false;

  // Runs a transfer program on the caller's line and waits for it (tests put their own).
  std::function<void(Game&, const std::vector<std::string>& argv, const std::string& directory)> runProgram =
      [](Game& g, const std::vector<std::string>& argv, const std::string& directory) {
        door::RunProgramOnLine(g.door, argv, directory);
      };
};

// The whole program after main has set up the machine; returns the exit code.
int RunGame(platform::Machine& machine, const std::vector<std::string>& args);

void ReadGameSettings(Game& game);
// Asks a caller whose terminal is not reported as ANSI whether it is; ends the game unless so.
void RequireAnsi(Game& game);
void TitleScreen(Game& game);
void MainMenu(Game& game);
[[noreturn]] void QuitGame(Game& game, int code);
void DrawTitleBox(Game& game, std::string_view text, int textColour, int frameColour);
void DrawMenuItem(Game& game, std::string_view text, int textColour, int keyColour);

// The activities of the menu and of start-up, each in its own file.
void ChoosePuzzle(Game& game);
void ShowHighScores(Game& game);
void OpenPlayerRecord(Game& game);
void StorePlayerRecord(Game& game);
void UploadPuzzle(Game& game);
// Hands the line to the protocol's command for fileName and waits for it.
void RunTransfer(Game& game, const std::string& command, const std::string& fileName, const std::string& directory);
void DownloadMaker(Game& game);

// Reads a puzzle file; nothing (after showing why, when the file could be
// opened) when it cannot be played.
std::optional<LoadedPuzzle> ReadPuzzleFile(Game& game, std::string_view name);
// Lines 1 to 4 of a puzzle file, for the chooser; nothing when it cannot be read.
std::optional<puzzle::Header> ReadPuzzleHeader(std::string_view name);
// Writes the puzzle over the file and gives it its solved name when no
// word is left open.
void SaveProgress(Game& game, const puzzle::Puzzle& puzzle, std::string_view name);
// The name a fully solved puzzle file is given: ZWPUZZLE.QRX becomes SVPuzzle.QRX.
std::string SolvedName(std::string_view name);
void PlayPuzzle(Game& game, LoadedPuzzle& current);

}  // namespace zw::game
