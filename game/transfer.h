// Uploads of callers' puzzles and downloads of the puzzle maker, through the
// sysop's transfer programs.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zw::game {

struct Game;

// maxBytes: what an upload's directory may hold (0 for a download).
using ProgramRunner =
    std::function<void(Game&, const std::vector<std::string>& argv, const std::string& directory, uint64_t maxBytes)>;

// Hands the caller's line to the program and waits for it.
void RunProgramOnCallerLine(Game& game, const std::vector<std::string>& argv, const std::string& directory,
                            uint64_t maxBytes);

struct TransferState {
  // How a transfer program is run (tests put their own).
  ProgramRunner RunProgram = RunProgramOnCallerLine;
};

void UploadPuzzle(Game& game);
void DownloadMaker(Game& game);
// Hands the line to the protocol's command for fileName and waits for it.
void RunTransfer(Game& game, const std::string& command, const std::string& fileName, const std::string& directory,
                 uint64_t maxBytes = 0);

// How many of the 15,625 names an upload is stored under ("ZwPuzzle." and
// three letters A to Y) no puzzle file has taken yet, open or solved.
int FreeUploadNames();
inline constexpr int kUploadNames = 25 * 25 * 25;
// Below this the sysop is told at start-up.
inline constexpr int kFewUploadNames = 100;

}  // namespace zw::game
