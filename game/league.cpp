/*
 * Credits a caller's newly solved words to the league and draws the league's standings.
 * RecordLeagueWords compares three states of a puzzle, as the visit read it, as the visit left it
 * and as it is on disk, and hands the words that are new in this visit to league::RecordCredits.
 * ShowLeagueStandings takes one reading of the league's view, has TableLines turn it into coloured
 * lines, and prints them as paged text in line mode or on fixed rows of the full screen.
 */
#include "game/league.h"

#include <algorithm>
#include <string>
#include <vector>

#include "door/console.h"
#include "door/watch.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/line_mode.h"
#include "game/positions.h"
#include "game/title.h"
#include "league/door_files.h"
#include "league/puzzles.h"
#include "text/case.h"
#include "text/number.h"

namespace zw::game {
namespace {

using door::Door;

// The league's name on row 5; rows 7 to 22 hold a page; the runtime keeps row 25 for its status line.
constexpr int kLeagueNameRow = 5, kFirstRow = 7, kPageLines = 16, kPromptRow = 24;

// Gives exactly width characters: a longer text is cut, a shorter one filled with blanks. The cut
// comes first, since width - text.size() would wrap round for a text longer than width.
std::string Fit(std::string text, size_t width) {
  text = text.substr(0, width);
  text.append(width - text.size(), ' ');
  return text;
}

struct Line {
  std::string Text;
  int Colour = colour::kLeagueTable;
};

// The rank is the place in the table, so equal points still get different ranks. While the numbers
// fit their columns, a board row takes 4 + 2 + 40 + 8 + 9 = 63 characters and a player row 4 + 2 +
// 26 + 1 + 22 + 8 + 7 = 70; a changed width must be matched in the heading.
std::vector<Line> TableLines(const league::LeagueView& view) {
  std::vector<Line> lines;
  lines.push_back({"Boards                                           Points  Players", colour::kLeagueColumns});
  int rank = 0;
  for (const league::BoardStanding& b : view.Table.Boards) {
    int shown = b.Board == view.Own ? colour::kLeagueOwnBoard : colour::kLeagueTable;
    lines.push_back(
        {text::PadLeft(++rank, 4) + ". " + Fit(b.Name, 40) + text::PadLeft(b.Points, 8) + text::PadLeft(b.Players, 9),
         shown});
  }
  lines.push_back({" ", colour::kLeagueTable});
  lines.push_back({"Players                          Board                   Points  Words", colour::kLeagueColumns});
  rank = 0;
  for (const league::PlayerStanding& p : view.Table.Players) {
    int shown = p.Board == view.Own ? colour::kLeagueOwnBoard : colour::kLeagueTable;
    lines.push_back({text::PadLeft(++rank, 4) + ". " + Fit(p.Player, 26) + " " + Fit(p.BoardName, 22) +
                         text::PadLeft(p.Points, 8) + text::PadLeft(p.Words, 7),
                     shown});
  }
  return lines;
}

}  // namespace

bool InLeague(const Game& game) { return !game.Door.Session.LeagueConfig.empty(); }

void RecordLeagueWords(Game& game, const LoadedPuzzle& visit, const puzzle::Puzzle& onDisk, std::string_view name) {
  if (!InLeague(game)) return;
  // The number is read from the bare file name. Without a separator find_last_of gives npos, and
  // npos + 1 wraps to 0, so the whole name is taken.
  std::optional<int> number = league::LeaguePuzzleNumber(name.substr(name.find_last_of("/\\") + 1));
  if (!number) return;
  std::vector<league::Credit> credits;
  const std::string when = league::TimeText(game.Door.Machine.Clock.Now());
  for (puzzle::Direction direction : {puzzle::Direction::Across, puzzle::Direction::Down}) {
    for (const puzzle::PuzzleWord& w : visit.Puzzle.words(direction)) {
      if (!w.Solved) continue;
      // A word already solved when the visit read the file was not won in this visit. Words are
      // matched by direction and starting cell, not by their place in the list.
      const puzzle::PuzzleWord* before = visit.AsRead.words(direction).Find(w.Column, w.Row);
      if (before && before->Solved) continue;
      const puzzle::PuzzleWord* there = onDisk.words(direction).Find(w.Column, w.Row);
      // Another node's caller saved it first: his word.
      if (!there || there->Solved || text::UpperCase(there->Answer) != text::UpperCase(w.Answer)) continue;
      credits.push_back({*number, direction, w.Column, w.Row, w.Answer, game.CallerName, when});
    }
  }
  // With no credits RecordCredits is not called at all; after a successful write there is nothing
  // to log.
  if (credits.empty() || league::RecordCredits(credits)) return;
  // The puzzle's own save goes on; the sysop learns which credits the league lost.
  if (auto& log = game.Door.Machine.Log) {
    log("zarnword: " + std::to_string(credits.size()) + " league word(s) of " + game.CallerName + " in " +
        std::string(name) + " could not be written to " + league::kCreditFileName);
  }
}

void ShowLeagueStandings(Game& game) {
  Door& d = game.Door;
  door::ReportActivity(d, "viewing the league standings");
  const league::LeagueView view = league::ReadLeagueView(d.Session.LeagueConfig);
  std::vector<Line> lines;
  if (!view.Error.empty()) {
    lines.push_back({"The league's standings cannot be read now.", colour::kLeagueTable});
  } else {
    lines = TableLines(view);
  }
  if (InLines(game)) {
    door::ClearScreen(d);
    Say(game, "League standings" + (view.League.empty() ? std::string() : ": " + view.League));
    std::vector<std::string> texts(lines.size());
    std::transform(lines.begin(), lines.end(), texts.begin(), [](const Line& line) { return line.Text; });
    // A caller who stopped at a pause with Q has just pressed a key, so he is not asked for
    // another.
    if (SayPaged(game, texts)) {
      door::PrintText(d, "Hit a key to continue");
      door::WaitKey(d);
    }
    return;
  }
  // Rounds up: 25 lines give (25 + 15) / 16 = 2 pages, and 16 lines give 1.
  const size_t pages = std::max<size_t>(1, (lines.size() + kPageLines - 1) / kPageLines);
  for (size_t page = 0; page < pages; ++page) {
    door::SetColours(d, colour::kPlainText, colour::kScreenBack);
    door::ClearScreen(d);
    DrawTitleBox(game, "League standings", colour::kLeagueBoxText, colour::kLeagueBoxFrame);
    std::string title = view.League;
    if (pages > 1) title += "  (page " + std::to_string(page + 1) + " of " + std::to_string(pages) + ")";
    // Half the title's length left of the centre, held at column 1 for a title too long to centre.
    int column = position::kCentreColumn - static_cast<int>(title.size()) / 2;
    door::MoveCursor(d, column < 1 ? 1 : column, kLeagueNameRow);
    door::SetColour(d, colour::kLeagueName);
    door::PrintText(d, title);
    // On the second page of 25 lines i runs from 16 to 24, which lands on rows 7 to 15.
    for (size_t i = page * kPageLines; i < lines.size() && i < (page + 1) * kPageLines; ++i) {
      door::MoveCursor(d, 1, kFirstRow + static_cast<int>(i - page * kPageLines));
      door::SetColour(d, lines[i].Colour);
      door::PrintText(d, lines[i].Text);
    }
    door::MoveCursor(d, 1, kPromptRow);
    door::SetColour(d, colour::kLeagueKeyPrompt);
    if (page + 1 < pages) {
      if (AskKey(game, "(N)ext page, (Q)uit: ", "NQ \r") == 'Q') break;
    } else {
      door::PrintText(d, "Hit a key to continue");
      door::WaitKey(d);
    }
  }
  door::SetColours(d, colour::kPlainText, colour::kScreenBack);
}

}  // namespace zw::game
