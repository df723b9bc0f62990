// The door game's start-up, from the command line to the main menu, and its
// one ending.
#pragma once
#include <string>
#include <vector>

#include "platform/screen/machine.h"

namespace zw::game {

struct Game;

// The whole program after main has set up the machine; returns the exit code.
int RunGame(platform::Machine& machine, const std::vector<std::string>& args);
// Asks a caller whose terminal is not reported as ANSI whether it is; ends the game unless so.
void RequireAnsi(Game& game);
// Shows the high scores (rewriting their files) and ends the program.
[[noreturn]] void QuitGame(Game& game, int code);

}  // namespace zw::game
