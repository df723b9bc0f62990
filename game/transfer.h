// Uploads of callers' puzzles and downloads of the puzzle maker, through the
// sysop's transfer programs.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace zw::game {

struct Game;

using ProgramRunner = std::function<void(Game&, const std::vector<std::string>& argv, const std::string& directory)>;

// Hands the caller's line to the program and waits for it.
void RunProgramOnCallerLine(Game& game, const std::vector<std::string>& argv, const std::string& directory);

struct TransferState {
  // How a transfer program is run (tests put their own).
  ProgramRunner runProgram = RunProgramOnCallerLine;
};

void UploadPuzzle(Game& game);
void DownloadMaker(Game& game);
// Hands the line to the protocol's command for fileName and waits for it.
void RunTransfer(Game& game, const std::string& command, const std::string& fileName, const std::string& directory);

}  // namespace zw::game
