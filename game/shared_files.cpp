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

}  // namespace zw::game
