// The sysop's commands of zarnleague, each over one board's league
// directory, run under the league's own lock so that a toss binkd starts
// never meets a send from cron half way.
#pragma once
#include <string>
#include <vector>

#include "league/files.h"
#include "platform/os/clock.h"

namespace zw::league {

struct InitOptions {
  std::string ConfigPath;  // the keys and the rest go beside it
  LeagueConfig Config;
};
// Writes league.cfg, the board's private key (0600) and its public key,
// which it prints; never replaces any of them.
Report InitBoard(const InitOptions& options);

Report Toss(const Board& board, platform::Clock& clock);
Report Send(const Board& board, platform::Clock& clock, bool everything);
Report Publish(const Board& board, platform::Clock& clock, const std::vector<std::string>& files);
Report RosterAdd(const Board& board, platform::Clock& clock, const std::string& address, const std::string& key,
                 const std::string& name);
Report RosterList(const Board& board, platform::Clock& clock);
Report Status(const Board& board, platform::Clock& clock);
Report PrintStandings(const Board& board, platform::Clock& clock);

}  // namespace zw::league
