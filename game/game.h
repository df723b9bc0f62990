// The door game's context: the door it runs in, what belongs to the whole
// game, and the state of the modules that outlives one screen.
#pragma once
#include <random>
#include <string>

#include "door/door.h"
#include "game/highscores.h"
#include "game/line_mode.h"
#include "game/players.h"
#include "game/settings.h"
#include "game/shared_files.h"
#include "game/transfer.h"
#include "platform/os/node_lock.h"

namespace zw::game {

inline constexpr const char* kProgramName = "Orvo's ZarnWord";
inline constexpr const char* kGameVersion = "1.40";
inline constexpr const char* kGameBaseName = "Zarnword";

struct Game {
  explicit Game(door::Door& gameDoor) : Door(gameDoor) {}
  door::Door& Door;
  std::string ConfigName;  // the first command-line parameter
  std::string CallerName;  // FirstName, a blank, LastName
  GameSettings Settings;
  std::mt19937 Random;
  PlayerRecord CurrentPlayer;

  PlayerFileState PlayerFile;
  TransferState Transfer;
  // Held while this node reads a shared file and writes it back.
  platform::NodeLock FilesLock{Door.Machine.Clock, platform::kNodeLockName, platform::NodeLock::Side::Door,
                               [this](const std::string& holder) { LogLockKept(*this, holder); }};
  HighScoreState HighScores;
  LineModeState Lines;
};

}  // namespace zw::game
