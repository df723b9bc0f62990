// Unix stream sockets as the node tests need them beside the real node.
#pragma once
#include <string>

namespace zw::testing {

// A socket bound at path (a file appears there), not yet listening; -1 on failure.
int BindUnixSocket(const std::string& path);
// What a node killed with SIGKILL leaves: a socket file nobody answers on.
bool LeaveDeadSocket(const std::string& path);
// A connected socket to path, or -1.
int ConnectUnixSocket(const std::string& path);

}  // namespace zw::testing
