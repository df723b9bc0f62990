// What the door reads and writes of its league: the standings, from the
// league directory its configuration key names, and its record of league
// words, ZWLEAGUE.SCO in the door directory (league/credits.h).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "league/credits.h"
#include "league/state.h"

namespace zw::league {

struct LeagueView {
  std::string League;  // the league's name
  Address Own;
  Standings Table;
  std::string Error;  // why there are none, in words for the sysop
};
// The standings as the board's last toss left them.
LeagueView ReadLeagueView(std::string_view configPath);

// Appends the lines to ZWLEAGUE.SCO in the current directory (the door
// directory) in one write, flushed. The door holds its node lock.
bool RecordCredits(const std::vector<Credit>& credits);

}  // namespace zw::league
