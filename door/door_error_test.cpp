/*
 * Starts a headless door on a configuration whose second line is invalid, and checks what reaches
 * the log and when.
 */
#include "door/door_error.h"

#include <gtest/gtest.h>

#include "door/startup.h"
#include "platform/os/exit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

using testing::TempDir;
using testing::TestDoor;

// A BBS's log shows both lines, written before the pause.
TEST(DoorError, HeadlessTheErrorAndItsDetailGoToTheLogBeforeThePause) {
  TempDir dir;
  dir.Write("door.cfg", "MAXTIME 30\r\nSTATUS YES\r\n");
  TestDoor t(false);
  t.Headless();
  // The clock's slept total at each log call: two zeros against a final 2000 show that both lines
  // came before DoorError's Delay.
  std::vector<int64_t> sleptAt;
  t.Machine.Log = [&](std::string_view text) {
    t.Logged.emplace_back(text);
    sleptAt.push_back(t.Clock.slept());
  };
  t.Door.Args = {"door.cfg"};
  EXPECT_THROW(StartDoor(t.Door, "door.cfg"), platform::ProgramExit);
  EXPECT_EQ(t.Logged, (std::vector<std::string>{"ERROR: Invalid parameter", "  in door.cfg line 2: STATUS YES"}));
  EXPECT_EQ(sleptAt, (std::vector<int64_t>{0, 0}));
  EXPECT_EQ(t.Clock.slept(), 2000);
}

}  // namespace
}  // namespace zw::door
