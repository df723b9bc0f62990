// The two top-ten tables from the player records, on the screen and in the
// display files "Zarnhigh.ans" and "ZarnHigh.asc".
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/os/dosfs.h"

namespace zw::game {

struct Game;

// The tables as last read, so that a view costs a look at the record file
// unless a record has changed since.
struct HighScoreState {
  bool Known = false;
  std::optional<platform::FileStamp> Records;  // the record file they were read from
  bool Read = false;                           // it could be read
  std::vector<std::string> Lines;
  // The tables one after the other, for line mode: "1: NAME, 66.67%" and
  // "1: NAME, 12 points", the names whole.
  std::vector<std::string> RatioLines, PointsLines;
  bool Written = false;  // the display files hold them

  void Reset() { *this = HighScoreState{}; }
};

// Writes both files when the tables changed, shows the tables and waits for a key.
void ShowHighScores(Game& game);

}  // namespace zw::game
