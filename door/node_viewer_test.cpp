/*
 * Checks what can be tested of watching without a terminal: the meaning of each key, and the
 * refusals that WatchNode gives before a session starts.
 */
#include "door/node_viewer.h"

#include <gtest/gtest.h>

#include "platform/nodes/node_socket.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unix_socket.h"

namespace zw::door {
namespace {

// The same keys appear with and without the keyboard: q, 27 and 3 leave in one case and go to the
// node in the other.
TEST(NodeViewer, Keys) {
  struct Case {
    uint8_t Key;
    bool Mine;
    WatchAction Action;
  } cases[] = {
      {'q', false, WatchAction::Leave},  {27, false, WatchAction::Leave}, {3, false, WatchAction::Leave},
      {29, false, WatchAction::Leave},   {'K', false, WatchAction::Take}, {'x', false, WatchAction::Help},
      {'q', true, WatchAction::Send},    {27, true, WatchAction::Send},   {3, true, WatchAction::Send},
      {29, true, WatchAction::GiveBack},
  };
  // Printed as int, since a uint8_t would come out as a character, and 27 or 3 as a control code.
  for (const auto& c : cases) EXPECT_EQ(WatchKeyAction(c.Key, c.Mine), c.Action) << int(c.Key) << c.Mine;
}

// Refused before the terminal is touched: no such id, no such node.
TEST(NodeViewer, ANodeThatCannotBeWatchedIsNamed) {
  testing::TempDir dir;
  std::string error;
  auto nodes = platform::OpenNodeDirectory(".zarnword-nodes", true, error);
  ASSERT_TRUE(nodes) << error;
  // Leaves a socket file with nobody behind it, as node 5's. Node 4 has no file at all, so the two
  // messages must differ though both give code 1.
  ASSERT_TRUE(testing::LeaveDeadSocket(".zarnword-nodes/node5.sock"));
  struct Case {
    const char* Id;
    int Code;
    std::string Message;
  } cases[] = {
      {"x3", 2, "\"x3\" is no node number"},
      {"4", 1, "node 4 is not running (.zarnword-nodes/node4.sock: no such socket)"},
      {"5", 1, "node 5 is not running (.zarnword-nodes/node5.sock: nobody answers on it)"},
  };
  for (const auto& c : cases) {
    std::string message;
    EXPECT_EQ(WatchNode(*nodes, c.Id, message), c.Code) << c.Id;
    EXPECT_EQ(message, c.Message);
  }
  platform::CloseNodeDirectory(*nodes);
}

}  // namespace
}  // namespace zw::door
