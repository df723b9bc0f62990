// The door's record of its callers' words in league puzzles: ZWLEAGUE.SCO in
// the door directory, one line a word, appended by the node that saved the
// word first (under the node lock), read by `zarnleague send`. Pure.
//
//   _05<TAB>A<TAB>3<TAB>1<TAB>CAT<TAB>JANE CALLER<TAB>2026-12-01 20:15:07<CR><LF>
//
// the league puzzle's extension, the direction (A or D), the word's column
// and row, its answer, the caller's name (code page 437) and when it was
// saved. A line that does not read so is skipped.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "league/address.h"
#include "league/packet.h"
#include "league/state.h"
#include "platform/os/clock.h"
#include "puzzle/puzzle.h"

namespace zw::league {

inline constexpr const char* kCreditFileName = "ZWLEAGUE.SCO";

struct Credit {
  int Puzzle = 0;
  puzzle::Direction Direction = puzzle::Direction::Across;
  int Column = 0, Row = 0;
  std::string Answer;
  std::string Player;
  std::string When;
};

// "2026-12-01 20:15:07", as the log and the credits write a time.
std::string TimeText(const platform::DateTime& t);

std::string FormatCredit(const Credit& credit);
struct CreditsRead {
  std::vector<Credit> Credits;
  int Skipped = 0;  // lines that are no credit
};
CreditsRead ParseCredits(std::string_view text);

// A player's name as the league keys it: capitals, one blank between words,
// nothing a terminal acts on.
std::string LeaguePlayerName(std::string_view cp437);

// The board's totals per player and league puzzle: each word of a puzzle
// the league has counts once, for the first caller credited with it, its
// length in points. A credit for a word the puzzle does not have counts
// nothing.
std::vector<Score> TotalScores(const std::vector<Credit>& credits, const std::map<int, PuzzleEntry>& puzzles,
                               const Address& board);

}  // namespace zw::league
