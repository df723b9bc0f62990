// zarnword --watch: one node's screen live in the sysop's terminal, read-only
// until the sysop takes the node's keyboard.
#pragma once
#include <cstdint>
#include <string>

#include "platform/nodes/node_socket.h"

namespace zw::door {

// Shows node `id`'s screen live on the terminal of standard input and
// output until the sysop leaves, the node ends or a hang-up signal comes;
// the terminal is given back as it was. Returns the exit code; `message`
// says why it ended (empty when the sysop left).
int WatchNode(const platform::NodeDirectory& directory, const std::string& id, std::string& message);

// What a key (not an extended one) does while watching; mine: this watcher
// holds the node's keyboard, and every key but Ctrl-] goes to the node.
enum class WatchAction { Help, Leave, Take, GiveBack, Send };
inline constexpr uint8_t kGiveBackKey = 29;  // Ctrl-]
WatchAction WatchKeyAction(uint8_t key, bool mine);

}  // namespace zw::door
