// The sysop's side of the node sockets: who is on which node, and one
// node's screen live in the sysop's terminal.
#pragma once
#include <string>
#include <vector>

#include "platform/nodes/node_protocol.h"
#include "platform/nodes/node_socket.h"

namespace zw::platform {

struct NodeReport {
  std::string Id;  // "3", or "3-PID" for a second node on that number
  bool Answered = false;
  NodeStatus Status;
  std::string Problem;  // why it did not answer
};

// Asks every node socket in the directory at once, each for at most
// timeoutMs; sockets nobody answers on (left by a killed node) are left out.
std::vector<NodeReport> QueryNodes(const NodeDirectory& directory, int timeoutMs, std::string& error);
// One line per node that answered, under a heading; UTF-8.
std::string FormatNodeTable(const std::vector<NodeReport>& reports);
// Seconds as m:ss, or h:mm:ss from an hour on.
std::string FormatDuration(long seconds);

// Shows node `id`'s screen live on the terminal of standard input and
// output until the sysop leaves, the node ends or a hang-up signal comes;
// the terminal is given back as it was. Returns the exit code; `message`
// says why it ended (empty when the sysop left).
int WatchNode(const NodeDirectory& directory, const std::string& id, std::string& message);

// What a key (not an extended one) does while watching; mine: this watcher
// holds the node's keyboard, and every key but Ctrl-] goes to the node.
enum class WatchAction { Help, Leave, Take, GiveBack, Send };
inline constexpr uint8_t kGiveBackKey = 29;  // Ctrl-]
WatchAction WatchKeyAction(uint8_t key, bool mine);

}  // namespace zw::platform
