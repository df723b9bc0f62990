// The maker's main menu and its start-up.
#pragma once
#include <string>
#include <vector>

#include "maker/maker.h"

namespace zw::maker {

// Start-up after the usage check: loads the file named by the one argument,
// runs the main menu and returns the exit code. What else is thrown is a
// fault: 1, its text in `fault`, for main to say once the terminal is back.
int RunMaker(Maker& maker, const std::vector<std::string>& args, std::string& fault);
void MainLoop(Maker& maker);
// A puzzle whose grid can be drawn and edited (a failed load leaves columns 0).
bool HasGrid(const Maker& maker);
void NewPuzzle(Maker& maker);

}  // namespace zw::maker
