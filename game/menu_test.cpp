/*
 * Checks the exact bytes and the stored colour of one menu item.
 */
#include <gtest/gtest.h>

#include "door/console.h"
#include "game/game.h"
#include "game/menu.h"
#include "tests/support/game_fixture.h"

namespace zw::game {
namespace {

using testing::GameFixture;

TEST(GameScreens, AMenuItemShowsItsKeyInTheKeyColour) {
  GameFixture f;
  door::MoveCursor(f.Door, 11, 7);
  // Discards the output of the cursor move, so that the next Sent holds the item alone.
  f.Sent();
  DrawMenuItem(f.Game, "(H)elp", 2, 15);
  EXPECT_EQ(f.Sent(), "\x1b[32m(\x1b[1;37mH\x1b[0;32m)elp");
  // The item starts at column 11, so H is at column 12, row 7, which is (11, 6) counted from zero.
  EXPECT_EQ(f.Video.at(11, 6).Attr, 15);
}

}  // namespace
}  // namespace zw::game
