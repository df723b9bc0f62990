// Running an external program (a file-transfer program) on the caller's
// line: the door hands the line over, waits, and takes it back untouched.
#pragma once
#include <string>
#include <vector>

namespace zw::door {

struct Door;

// Gets the caller's line ready for a transfer program, before the caller is
// told to start his own (a telnet line agrees on BINARY). RunProgramOnLine
// must follow.
void PrepareTransfer(Door& door);
// argv[0] is the program's path. Returns the program's exit code, or -1
// when it could not be started or did not end normally.
int RunProgramOnLine(Door& door, const std::vector<std::string>& argv, const std::string& directory);

}  // namespace zw::door
