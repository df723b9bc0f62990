// The lock every node on the door directory holds while it reads a shared
// file (a puzzle, the player records, the high scores) and writes it back,
// and what a caller is told when it cannot be had.
#pragma once
#include <string>

#include "platform/os/node_lock.h"

namespace zw::game {

struct Game;

// How long a node waits for another node's save before it gives up saving.
inline constexpr int kLockWaitMs = 5000;

// One line, and a key: nothing was saved, because another node kept the
// lock past the wait (Busy) or the lock file cannot be used.
void TellNothingSaved(Game& game, platform::NodeLock::Result why);

// The sysop's log line when a wait for the lock runs out, naming who held
// it when the kernel says ("" when it does not).
void LogLockKept(Game& game, const std::string& holder);

}  // namespace zw::game
