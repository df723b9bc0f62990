// Where the nodes' sockets live and how they are named, checked and reached;
// shared by the node that serves one and the sysop's commands that read them.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace zw::platform {

// "node3.sock"; a node that finds its number's socket held by another live
// node takes "node3-PID.sock" instead (its id is then "3-PID").
std::string NodeSocketName(int node, long pid = 0);
// The id in a node socket's name ("3", "3-1234"), or nullopt when the name
// is not one.
std::optional<std::string> NodeIdFromSocketName(const std::string& name);
// A node id as typed (--watch 3, --watch 3-1234): the socket's name, or
// nullopt when it is no id.
std::optional<std::string> SocketNameForNodeId(const std::string& id);

// The directory of node sockets, open. It must be writable by its owner
// alone, or someone else could put a socket of their own in a node's place.
// To serve, it is made 0700 when missing (its parent must exist) and must
// belong to this user. Its group may reach the sockets when the sysop gives
// the directory to a group with search permission for it (chmod 2750).
struct NodeDirectory {
  int Fd = -1;
  std::string Path;
  bool GroupOpen = false;  // the group may connect: sockets are made 0660
  gid_t Group = 0;
};
std::optional<NodeDirectory> OpenNodeDirectory(const std::string& path, bool serve, std::string& error);
void CloseNodeDirectory(NodeDirectory& directory);

// The node sockets' names in the directory, in the order of their ids.
std::vector<std::string> ListNodeSockets(const NodeDirectory& directory, std::string& error);

enum class SocketState { Free, Stale, Live, Other };
// Free: no such entry; Stale: a socket nobody answers on; Live: a node
// answers; Other: not a socket, or one that cannot be reached.
SocketState ProbeNodeSocket(const NodeDirectory& directory, const std::string& name);

// A connected, non-blocking stream socket to the named socket, or -1 with
// errno's reason in `err` (ECONNREFUSED: nobody answers, a killed node's).
int ConnectNodeSocket(const NodeDirectory& directory, const std::string& name, int& err);

// The address to bind or connect for a name in the directory: its path when
// it fits a socket address, else a path through the open descriptor.
std::string NodeSocketAddress(const NodeDirectory& directory, const std::string& name);

}  // namespace zw::platform
