/*
 * Builds the league's standings from the board's stored state, with the reason as text when they
 * cannot be had, and appends new credits to the door's record.
 */
#include "league/door_files.h"

#include "league/files.h"
#include "platform/os/dosfs.h"
#include "text/lines.h"

namespace zw::league {

LeagueView ReadLeagueView(std::string_view configPath) {
  LeagueView view;
  Report report;
  std::optional<Board> board = LoadBoard(configPath, report);
  if (board) {
    view.League = board->Config.Name;
    view.Own = board->Config.Own;
    if (std::optional<LeagueState> state = LoadState(*board, report)) {
      view.Table = MakeStandings(*state, board->Config.Own, board->Config.Board);
      return view;
    }
  }
  view.Error = std::string(text::TrimSpace(report.Err));
  return view;
}

bool RecordCredits(const std::vector<Credit>& credits) {
  // Returns before the file is opened, so a call without credits does not create it.
  if (credits.empty()) return true;
  std::string lines;
  for (const Credit& c : credits) lines += FormatCredit(c);
  platform::RecordFile file;
  return file.OpenOrCreate(kCreditFileName) && file.Append(lines.data(), lines.size());
}

}  // namespace zw::league
