/*
 * Reports a failed wait for the shared lock to two readers: the caller gets a line on the screen
 * and a key to press, the sysop a log line with the holder. Neither function touches the lock
 * itself.
 */
#include "game/shared_files.h"

#include "door/console.h"
#include "game/colours.h"
#include "game/game.h"

namespace zw::game {

void TellNothingSaved(Game& game, platform::NodeLock::Result why) {
  door::Door& d = game.Door;
  door::SetColour(d, colour::kNothingSaved);
  door::PrintLine(d, why == platform::NodeLock::Result::Busy
                         ? "The files are busy on another node: nothing could be saved this time."
                         : "Unable to lock the door's files: nothing could be saved this time.");
  door::SetColour(d, colour::kPlainText);
  door::WaitKey(d);
}

void LogLockKept(Game& game, const std::string& holder) {
  auto& log = game.Door.Machine.Log;
  // The log is optional, and calling an empty one would throw.
  if (!log) return;
  const std::string who = holder.empty() ? "by a process the kernel does not name, another node's most likely"
                                         : "held by " + holder;
  // Whole seconds by integer division: 5000 ms reads as "5-second wait".
  log(std::string("zarnword: the door's lock (") + platform::kNodeLockName + ") stayed taken past its " +
      std::to_string(kLockWaitMs / 1000) + "-second wait, " + who);
}

}  // namespace zw::game
