/*
 * Checks which words of a visit become league credits and what the standings screen shows. The
 * recording tests go through PlayAndSave, which stages two nodes saving the same puzzle, and then
 * look at the credit file, the log and the saved puzzle. The standings tests mostly write a league
 * directory with WriteLeague, queue the keys before the screen is called, and then compare what
 * was sent with what is on the screen.
 */
#include "game/league.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/progress.h"
#include "game/puzzle_file.h"
#include "league/credits.h"
#include "league/state.h"
#include "tests/support/game_fixture.h"

namespace zw::game {
namespace {

using testing::GameFixture;
using testing::kSmallPuzzle;
using testing::ReadFile;
using testing::WriteFile;

// A visit that solved CAT and EYE, while another node saved EYE first.
void PlayAndSave(GameFixture& f, const std::string& name) {
  // The order stages the race: the visit reads the untouched puzzle, the file is then replaced by
  // one with EYE solved, and only then is the visit saved. Solved is set on Puzzle alone, so
  // AsRead still has both words open and they count as solved in this visit.
  WriteFile(name, kSmallPuzzle);
  std::optional<LoadedPuzzle> visit = ReadPuzzleFile(f.Game, name);
  // In a helper a failed ASSERT leaves only the helper; the test that called it goes on.
  ASSERT_TRUE(visit);
  visit->Puzzle.Across.at(0).Solved = true;
  visit->Puzzle.Across.at(1).Solved = true;
  std::string other = kSmallPuzzle;
  // The 19 characters replaced are the 15 of the clue and two line ends. The empty line after the
  // clue becomes a line with *, the mark of a solved word.
  other.replace(other.find("You see with it\r\n\r\n"), 19, "You see with it\r\n*\r\n");
  WriteFile(name, other);
  SaveProgress(f.Game, *visit, name);
}

// A member board's league directory, league/, holding the state given.
void WriteLeague(GameFixture& f, const league::LeagueState& state) {
  // The caller's own board gets its name from this configuration, the other boards from the
  // state's Peers.
  f.Door.Session.LeagueConfig = "league/league.cfg";
  std::filesystem::create_directory("league");
  WriteFile("league/league.cfg", "LEAGUE Crossword Cup\nADDRESS 21:1/101\nHUB 21:1/100\nHUBKEY " +
                                     std::string(64, 'a') + "\nBOARD Jane's BBS\nOUTBOUND /o\nINBOUND /i\n");
  WriteFile("league/league.dat", league::FormatState(state));
}

// The name ending in _05 gives league puzzle 5. Two words were solved but one credit is expected,
// as EYE is already solved on disk when the visit is saved.
TEST(League, ACallersWordsInALeaguePuzzleAreRecordedOnceAndFirst) {
  GameFixture f;
  f.Door.Session.LeagueConfig = "league.cfg";
  PlayAndSave(f, "ZWPUZZLE._05");
  league::CreditsRead read = league::ParseCredits(ReadFile(league::kCreditFileName));
  ASSERT_EQ(read.Credits.size(), 1u) << "EYE was the other caller's";
  EXPECT_EQ(read.Skipped, 0);
  const league::Credit& c = read.Credits[0];
  EXPECT_EQ(c.Puzzle, 5);
  EXPECT_EQ(c.Answer, "CAT");
  EXPECT_EQ(c.Player, f.Game.CallerName);
  EXPECT_EQ(c.When, "2026-12-22 12:00:00");
  EXPECT_NE(ReadFile("ZWPUZZLE._05").find("1,1 CAT\r\nFeline\r\n*"), std::string::npos) << "saved as ever";
}

TEST(League, ACreditThatCannotBeWrittenIsLoggedAndThePuzzleStillSaved) {
  GameFixture f;
  f.Door.Session.LeagueConfig = "league.cfg";
  std::vector<std::string> logged;
  // The line arrives as a view, so a string of its own is kept for the checks after the call.
  f.Door.Machine.Log = [&](std::string_view line) { logged.emplace_back(line); };
  std::filesystem::create_directory(league::kCreditFileName);  // no file can be appended there
  PlayAndSave(f, "ZWPUZZLE._05");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("1 league word(s) of " + f.Game.CallerName), std::string::npos) << logged[0];
  EXPECT_NE(logged[0].find(league::kCreditFileName), std::string::npos) << logged[0];
  EXPECT_NE(ReadFile("ZWPUZZLE._05").find("1,1 CAT\r\nFeline\r\n*"), std::string::npos) << "saved as ever";
}

// Each round breaks one condition alone: first a league puzzle's name without the key, then the
// key with a name that is not a league puzzle's.
TEST(League, NothingIsRecordedWithoutTheKeyOrOutsideTheLeague) {
  for (bool key : {false, true}) {
    GameFixture f;
    if (key) f.Door.Session.LeagueConfig = "league.cfg";
    PlayAndSave(f, key ? "ZWPUZZLE.005" : "ZWPUZZLE._05");
    EXPECT_FALSE(std::filesystem::exists(league::kCreditFileName));
  }
}

TEST(League, TheStandingsScreenPagesThroughBoardsAndPlayers) {
  GameFixture f;
  league::LeagueState state;
  // Only the hub needs a name here. The 20 players alternate between the two boards, so the list
  // has 1 + 2 + 1 + 1 + 20 = 25 lines: 16 on the first page and 9 on the second.
  state.Peers[{21, 1, 100, 0}].Name = "The Hub";
  for (int i = 0; i < 20; ++i) {
    league::MergeScore(state, {{21, 1, i % 2 ? 100 : 101, 0}, "PLAYER " + std::to_string(100 + i), 1, 40 - i, 1});
  }
  WriteLeague(f, state);
  // The n turns the page and the blank answers the closing prompt; a third page or a missing pause
  // would leave the keys unbalanced.
  f.Type("n ");
  ShowLeagueStandings(f.Game);
  EXPECT_TRUE(f.AllKeysTaken());
  // The second page is on the screen now.
  EXPECT_NE(f.Row(5).find("Crossword Cup  (page 2 of 2)"), std::string::npos) << f.Row(5);
  EXPECT_NE(f.Row(24).find("Hit a key to continue"), std::string::npos);
  // Row shows only the screen as it stands now, so text from the first page has to be looked for
  // in all that was sent.
  std::string sent = f.Sent();
  for (const char* seen :
       {"League standings", "Jane's BBS", "The Hub", "PLAYER 100", "PLAYER 119", "(N)ext page, (Q)uit"}) {
    EXPECT_NE(sent.find(seen), std::string::npos) << seen;
  }
}

TEST(League, InLineModeTheStandingsAreLines) {
  GameFixture f;
  league::LeagueState state;
  league::MergeScore(state, {{21, 1, 101, 0}, "PLAYER ONE", 1, 40, 1});
  WriteLeague(f, state);
  f.Door.Session.LineMode = true;
  // One key is enough: the list is shorter than kLinesAPage, so only the closing prompt waits.
  f.Type(" ");
  ShowLeagueStandings(f.Game);
  EXPECT_TRUE(f.AllKeysTaken());
  const std::string sent = f.Sent();
  // Lines must hold no escape sequences, and the heading must be the very first thing sent.
  EXPECT_EQ(sent.find('\x1b'), std::string::npos) << sent;
  EXPECT_EQ(sent.rfind("League standings: Crossword Cup\r\n", 0), 0u) << sent;
  EXPECT_NE(sent.find("PLAYER ONE"), std::string::npos) << sent;
  EXPECT_TRUE(sent.ends_with("\r\nHit a key to continue")) << sent;
}

TEST(League, StandingsThatCannotBeReadSaySo) {
  GameFixture f;
  f.Door.Session.LeagueConfig = "missing/league.cfg";
  // The message fills a single page, which still waits for a key before it goes.
  f.Type(" ");
  ShowLeagueStandings(f.Game);
  EXPECT_NE(f.Sent().find("The league's standings cannot be read now."), std::string::npos);
}

}  // namespace
}  // namespace zw::game
