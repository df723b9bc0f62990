#include "door/node_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace zw::door {
namespace {

TEST(NodeCommands, TheSocketsAreWhereTheDoorsConfigurationPutsThem) {
  testing::TempDir dir;
  ASSERT_EQ(mkdir("plain", 0755), 0);
  ASSERT_EQ(mkdir("moved", 0755), 0);
  ASSERT_EQ(mkdir("elsewhere", 0755), 0);
  dir.Write("moved/ZARNWORD.CFG", "BBSTYPE DOOR32\r\nNODEDIR  Watch Me \r\n");
  dir.Write("elsewhere/zarnword.cfg", ";NODEDIR commented\nNODEDIR /run/zarnword\n");
  dir.Write("moved/door2.cfg", "NODEDIR first\nNODEDIR second\n");
  dir.Write("zarnword.cfg", "NODEDIR here\n");
  struct Case {
    const char* Given;
    const char* Sockets;
  } cases[] = {
      {"", "here"},                         // the current directory's configuration
      {"plain", "plain/.zarnword-nodes"},   // none there: the default
      {"moved", "moved/Watch Me"},          // found in any case, the path's case kept
      {"elsewhere", "/run/zarnword"},       // absolute stays absolute
      {"moved/door2.cfg", "moved/second"},  // a configuration file named, its last NODEDIR
      {"missing.cfg", ".zarnword-nodes"},
  };
  for (const auto& c : cases) EXPECT_EQ(FindNodeDirectory(c.Given), c.Sockets) << c.Given;
}

TEST(NodeCommands, OnlyItsOwnCommandLines) {
  EXPECT_FALSE(RunNodeCommand({}));
  EXPECT_FALSE(RunNodeCommand({"zarnword.cfg", "--nodes"}));
  EXPECT_EQ(RunNodeCommand({"--watch"}), 2);
  EXPECT_EQ(RunNodeCommand({"--nodes", "a", "b"}), 2);
  EXPECT_EQ(RunNodeCommand({"--help"}), 0);
  EXPECT_FALSE(RunNodeCommand({"--help", "/L"}));  // a configuration file of that name, with a switch
}

TEST(NodeCommands, ADoorDirectoryThatIsNotThereIsAMistakeNotAnEmptyBoard) {
  testing::TempDir dir;
  ASSERT_EQ(mkdir(".zarnword-nodes", 0700), 0);  // the current directory has nodes of its own
  ASSERT_EQ(mkdir("door", 0755), 0);
  dir.Write("door/ZARNWORD.CFG", "NODEDIR sockets\n");
  struct Case {
    std::vector<std::string> Args;
    int Code;
  } cases[] = {
      {{"--nodes", "doro"}, 2},
      {{"--nodes", "missing/zarnword.cfg"}, 2},
      {{"--watch", "1", "doro"}, 2},
      {{"--nodes", "door"}, 0},               // there, with no node running
      {{"--nodes", "door/zarnword.cfg"}, 0},  // its configuration, found in any case
      {{"--watch", "1", "door"}, 1},          // there, and node 1 is not running
  };
  for (const auto& c : cases) EXPECT_EQ(RunNodeCommand(c.Args), c.Code) << c.Args.back();
}

}  // namespace
}  // namespace zw::door
