#include <gtest/gtest.h>

#include "door/console.h"
#include "game/game.h"
#include "platform/exit.h"
#include "tests/support/game_fixture.h"

namespace zw::game {
namespace {

using testing::GameFixture;

struct Settings : GameFixture {
  explicit Settings(const std::string& config) {
    testing::WriteFile("door.cfg", config);
    game.ConfigName = "door.cfg";
    ReadGameSettings(game);
  }
  const GameSettings& s() const { return game.settings; }
};

TEST(GameSettings, KeysAnywhereInALine) {
  EXPECT_TRUE(Settings("").s().CountAllGuesses);
  EXPECT_EQ(Settings("").s().GuessLimit, 5);
  EXPECT_EQ(Settings("").s().SysopSecurity, 255);
  EXPECT_TRUE(Settings("COUNTALL YES\r\n").s().CountAllGuesses);
  EXPECT_FALSE(Settings("CountAll = no\r\n").s().CountAllGuesses);
  EXPECT_FALSE(Settings("COUNTALL NONE\r\n").s().CountAllGuesses);
  EXPECT_FALSE(Settings("COUNTALL NO\r\nCOUNTALL YES\r\n").s().CountAllGuesses);  // no line switches it on again
  EXPECT_EQ(Settings("REM GUESSES 9\r\n").s().GuessLimit, 9);
  EXPECT_EQ(Settings("GUESSES 9\r\nguesses=3\r\n").s().GuessLimit, 3);
  EXPECT_EQ(Settings("SYSOPSEC 99.6\r\n").s().SysopSecurity, 100);
  EXPECT_EQ(Settings("SYSOPSEC\r\n").s().SysopSecurity, 0);
  EXPECT_EQ(Settings("SYSOPSEC -1\r\n").s().SysopSecurity, -1);
  EXPECT_EQ(Settings("GUESSES 99999\r\n").s().GuessLimit, 32767);
  Settings both("SYSOPSEC GUESSES 12\r\n");
  EXPECT_EQ(both.s().SysopSecurity, 12);
  EXPECT_EQ(both.s().GuessLimit, 12);
}

TEST(GameScreens, TheTitleBoxIsCentredOverItsText) {
  GameFixture f;
  DrawTitleBox(f.game, "Choose a Puzzle", 15, 5);
  EXPECT_EQ(f.Row(1).substr(31, 19), "\xC9" + std::string(17, '\xCD') + "\xBB");
  EXPECT_EQ(f.Row(2).substr(31, 19), "\xBA Choose a Puzzle \xBA");
  EXPECT_EQ(f.Row(3).substr(31, 19), "\xC8" + std::string(17, '\xCD') + "\xBC");
  EXPECT_EQ(f.Row(2)[30], ' ');
  EXPECT_EQ(f.video.at(33, 1).attr, 15);
  EXPECT_EQ(f.video.at(31, 1).attr, 5);
}

TEST(GameScreens, AMenuItemShowsItsKeyInTheKeyColour) {
  GameFixture f;
  door::MoveCursor(f.door, 11, 7);
  f.Sent();
  DrawMenuItem(f.game, "(H)elp", 2, 15);
  EXPECT_EQ(f.Sent(), "\x1b[32m(\x1b[1;37mH\x1b[0;32m)elp");
  EXPECT_EQ(f.video.at(11, 6).attr, 15);
}

TEST(GameStart, ACallerWithoutAnsiIsAskedAndMayLeave) {
  for (auto [graphics, answer, asked, ends] :
       {std::tuple{1, "n", true, true}, std::tuple{2, "Y", true, false}, std::tuple{3, "", false, false},
        std::tuple{5, "", false, false}}) {
    GameFixture f;
    f.door.session.GraphicsMode = static_cast<uint8_t>(graphics);
    f.Type(answer);
    f.Type("k");  // the key that closes the high scores
    int code = -1;
    try {
      RequireAnsi(f.game);
    } catch (const platform::ProgramExit& e) {
      code = e.code;
    }
    std::string sent = f.Sent();
    EXPECT_EQ(sent.find("This game requires you to have your terminal emulation set as \"ANSI\".\r\n"
                        "Are you set for ANSI? (y/N)? ") != std::string::npos,
              asked)
        << graphics;
    EXPECT_EQ(code, ends ? 0 : -1) << graphics;
    if (ends) {
      EXPECT_NE(sent.find(" \r\n......Now returning to the BBS......."), std::string::npos);
    }
    EXPECT_EQ(f.door.session.GraphicsMode, graphics);
  }
}

int RunWith(testing::TestMachine& m, std::vector<std::string> args) { return RunGame(m.machine, args); }

TEST(GameStart, WithoutAConfigurationFileTheGameEndsAtOnce) {
  testing::TempDir dir;
  testing::TestMachine m;
  EXPECT_EQ(RunWith(m, {}), 0);
  EXPECT_EQ(RunWith(m, {"missing.cfg"}), 0);
  EXPECT_EQ(m.Row(1), std::string(80, ' '));  // nothing of the door was shown
  EXPECT_TRUE(m.exits.empty());
}

TEST(GameStart, ALocalCallFromLogonToQuit) {
  testing::TempDir dir;
  testing::WriteFile("door.cfg", "BBSTYPE LOCAL\r\nSYSOPFIRST Ann\r\nSYSOPLAST Admin\r\n");
  testing::TestMachine m;
  for (const char* keys : {"\r", " ", "z", "q", "k"}) {
    m.keyboard.TypeWhenIdle(keys);  // name, after the title, no choice, quit, after the scores
  }
  EXPECT_EQ(RunWith(m, {"door.cfg"}), 0);
  EXPECT_EQ(m.keyboard.left(), 0u);
  EXPECT_LT(m.clock.slept(), 10000);  // ended by the caller, not by the time limit
  EXPECT_TRUE(m.Shows("High scores"));
  EXPECT_TRUE(testing::ReadFile("Zarnword.Usr").size() == 555);
}

}  // namespace
}  // namespace zw::game
