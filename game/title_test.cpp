/*
 * Draws one title box on the fixture's screen and checks its characters, position and colours.
 */
#include <gtest/gtest.h>

#include "game/game.h"
#include "game/title.h"
#include "tests/support/game_fixture.h"

namespace zw::game {
namespace {

using testing::GameFixture;

TEST(GameScreens, TheTitleBoxIsCentredOverItsText) {
  GameFixture f;
  DrawTitleBox(f.Game, "Choose a Puzzle", 15, 5);
  EXPECT_EQ(f.Row(1).substr(31, 19), "\xC9" + std::string(17, '\xCD') + "\xBB");
  EXPECT_EQ(f.Row(2).substr(31, 19), "\xBA Choose a Puzzle \xBA");
  EXPECT_EQ(f.Row(3).substr(31, 19), "\xC8" + std::string(17, '\xCD') + "\xBC");
  EXPECT_EQ(f.Row(2)[30], ' ');
  // Positions count from 0: the frame is at column 31, a blank at 32 and the first letter at 33.
  EXPECT_EQ(f.Video.at(33, 1).Attr, 15);
  EXPECT_EQ(f.Video.at(31, 1).Attr, 5);
}

}  // namespace
}  // namespace zw::game
