// The door's side of a league (zarnleague): with the configuration key
// LEAGUE, its callers' words in league puzzles are recorded for the league,
// and the main menu shows the league's standings. Without it nothing here
// runs.
#pragma once
#include <string_view>

#include "game/puzzle_file.h"
#include "puzzle/puzzle.h"

namespace zw::game {

struct Game;

bool InLeague(const Game& game);
// Under the node lock, before a visit's words are merged into the file as
// it is on disk: records each word the visit solved that is not solved on
// disk yet, so it counts for this caller, the first to save it.
void RecordLeagueWords(Game& game, const LoadedPuzzle& visit, const puzzle::Puzzle& onDisk, std::string_view name);
// The boards and players, one screen a page.
void ShowLeagueStandings(Game& game);

}  // namespace zw::game
