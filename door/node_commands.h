// The sysop's commands for the running nodes, which a BBS never gives:
//   zarnword --nodes [DOOR-DIRECTORY | CONFIG-FILE]
//   zarnword --watch N [DOOR-DIRECTORY | CONFIG-FILE]
// The nodes' sockets are in the directory the configuration's NODEDIR names
// (relative to the door directory), .zarnword-nodes without it; the door
// directory is the current one, or the one given, or the configuration
// file's (zarnword.cfg when a directory is given).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace zw::door {

// The exit code, or nullopt when the command line is no such command.
// Messages go to standard output (the table) and standard error.
std::optional<int> RunNodeCommand(const std::vector<std::string>& args);

// Where the nodes' sockets are, for the door directory or configuration
// file given (empty: the current directory).
std::string FindNodeDirectory(const std::string& given);

}  // namespace zw::door
