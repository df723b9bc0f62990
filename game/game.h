// The door game's context: the door it runs in, what belongs to the whole
// game, and the state of the modules that outlives one screen.
#pragma once
#include <random>
#include <string>

#include "door/door.h"
#include "game/highscores.h"
#include "game/players.h"
#include "game/settings.h"
#include "game/transfer.h"
#include "platform/os/node_lock.h"

namespace zw::game {

inline constexpr const char* kProgramName = "Orvo's ZarnWord";
inline constexpr const char* kGameVersion = "1.40";
inline constexpr const char* kGameBaseName = "Zarnword";

struct Game {
  explicit Game(door::Door& gameDoor) : door(gameDoor) {}
  door::Door& door;
  std::string ConfigName;  // the first command-line parameter
  std::string CallerName;  // FirstName, a blank, LastName
  GameSettings settings;
  std::mt19937 random;
  PlayerRecord CurrentPlayer;

  PlayerFileState playerFile;
  TransferState transfer;
  // Held while this node reads a shared file and writes it back.
  platform::NodeLock filesLock{door.machine.clock, platform::kNodeLockName};
  HighScoreState highScores;
};

}  // namespace zw::game
