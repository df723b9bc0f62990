/*
 * Checks how configuration lines become settings, by writing a small file for each case, reading
 * it through ReadGameSettings and comparing the result with the defaults or the expected values.
 */
#include <gtest/gtest.h>

#include "game/game.h"
#include "game/settings.h"
#include "tests/support/game_fixture.h"

namespace zw::game {
namespace {

using testing::GameFixture;

// The file is written and read in the constructor, so a temporary is ready to query and lives
// until its check is done.
struct Settings : GameFixture {
  explicit Settings(const std::string& config) {
    testing::WriteFile("door.cfg", config);
    Game.ConfigName = "door.cfg";
    ReadGameSettings(Game);
  }
  const GameSettings& s() const { return Game.Settings; }
};

TEST(GameSettings, KeysAnywhereInALine) {
  EXPECT_TRUE(Settings("").s().CountAllGuesses);
  EXPECT_EQ(Settings("").s().GuessLimit, 5);
  EXPECT_EQ(Settings("").s().SysopSecurity, 255);
  EXPECT_TRUE(Settings("COUNTALL YES\r\n").s().CountAllGuesses);
  EXPECT_FALSE(Settings("CountAll = no\r\n").s().CountAllGuesses);
  // Matches because NONE contains NO.
  EXPECT_FALSE(Settings("COUNTALL NONE\r\n").s().CountAllGuesses);
  EXPECT_FALSE(Settings("COUNTALL NO\r\nCOUNTALL YES\r\n").s().CountAllGuesses);  // no line switches it on again
  EXPECT_EQ(Settings("REM GUESSES 9\r\n").s().GuessLimit, 9);
  EXPECT_EQ(Settings("GUESSES 9\r\nguesses=3\r\n").s().GuessLimit, 3);
  EXPECT_EQ(Settings("SYSOPSEC 99.6\r\n").s().SysopSecurity, 100);
  // A key without a number gives 0, not the default 255.
  EXPECT_EQ(Settings("SYSOPSEC\r\n").s().SysopSecurity, 0);
  EXPECT_EQ(Settings("SYSOPSEC -1\r\n").s().SysopSecurity, -1);
  // Too large for 16 bits, so it stops at the upper limit.
  EXPECT_EQ(Settings("GUESSES 99999\r\n").s().GuessLimit, 32767);
  // One line may set both keys, each taking the same number.
  Settings both("SYSOPSEC GUESSES 12\r\n");
  EXPECT_EQ(both.s().SysopSecurity, 12);
  EXPECT_EQ(both.s().GuessLimit, 12);
}

}  // namespace
}  // namespace zw::game
