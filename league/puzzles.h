// League puzzles in a door directory: ZWPUZZLE._01 to ZWPUZZLE._ZZ, the
// league's number in two base-36 digits after "_". Neither an import
// (digits and letters) nor an upload (three letters) ever takes such a
// name, so a board's own tools never give its number to another puzzle,
// and every board plays league puzzle 5 as ZWPUZZLE._05. Pure.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zw::league {

// "ZWPUZZLE._05" for 5; number is 1 to 1295.
std::string LeaguePuzzleName(int number);
// The number of a door file's name (ZWPUZZLE._05, SVPUZZLE._05, any
// case), or of its extension alone ("_05"); nothing for any other name.
std::optional<int> LeaguePuzzleNumber(std::string_view name);

}  // namespace zw::league
