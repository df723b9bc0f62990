/*
 * Starts from the defaults and lets each line of the configuration file override them, so the last
 * line with a numeric key wins and a file that does not open changes nothing.
 */
#include "game/settings.h"

#include <string>

#include "door/console.h"
#include "game/game.h"
#include "game/startup.h"
#include "platform/os/dosfs.h"
#include "text/case.h"
#include "text/lines.h"
#include "text/number.h"

namespace zw::game {

void ReadGameSettings(Game& game) {
  auto& s = game.Settings;
  s.Reset();
  platform::TextFile file;
  if (!file.Open(game.ConfigName)) return;
  std::string line;
  while (file.ReadLine(line, text::kMaxLine)) {
    std::string upper = text::UpperCase(line);
    if (upper.find("SYSOPSEC") != std::string::npos) s.SysopSecurity = text::RoundToInt16(text::ParseNumber(line));
    if (upper.find("GUESSES") != std::string::npos) s.GuessLimit = text::RoundToInt16(text::ParseNumber(line));
    // "NO" may stand anywhere in the line, so "COUNTALL NONE" switches it off too.
    if (upper.find("COUNTALL") != std::string::npos && upper.find("NO") != std::string::npos) {
      s.CountAllGuesses = false;
    }
  }
  bool failed = file.failed();
  // Closed before QuitGame, which does not return.
  file.Close();
  if (failed) {
    door::PrintLine(game.Door, "Error in the config file");
    QuitGame(game, 55);
  }
}

}  // namespace zw::game
