#include "platform/nodes/node_client.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/nodes/node_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unix_socket.h"

namespace zw::platform {
namespace {

constexpr const char* kDir = ".zarnword-nodes";

// A node served on a thread of its own while the test asks it.
class ServedNode {
 public:
  ServedNode(int node, std::string caller, std::string doing) {
    std::string error;
    Server_ = NodeServer::Open(kDir, node, Video_, Clock_, error);
    EXPECT_TRUE(Server_) << error;
    Server_->Status = [node, caller, doing] {
      NodeStatus s;
      s.Node = node;
      s.Caller = caller;
      s.Doing = doing;
      s.SecondsLeft = 59 * 60 + 5;
      s.CallSeconds = 3725;
      return s;
    };
    Thread_ = std::thread([this] {
      while (!Stop_) {
        std::vector<pollfd> fds;
        PollSource* sources[] = {Server_.get()};
        PollWith(fds, sources, 10);
      }
    });
  }
  ~ServedNode() {
    Stop_ = true;
    Thread_.join();
  }

 private:
  VideoMemory Video_;
  FakeClock Clock_;
  std::unique_ptr<NodeServer> Server_;
  std::atomic<bool> Stop_{false};
  std::thread Thread_;
};

NodeDirectory OpenDir() {
  std::string error;
  auto d = OpenNodeDirectory(kDir, false, error);
  EXPECT_TRUE(d) << error;
  return d ? *d : NodeDirectory{};
}

TEST(NodeClient, ListsEveryNodeThatAnswersAndLeavesAKilledOnesSocketOut) {
  testing::TempDir dir;
  ServedNode seven(7, "BOB SMITH", "chooser");
  ServedNode three(3, "JANE CALLER", "playing Small A (ZWPUZZLE.001)");
  ASSERT_TRUE(testing::LeaveDeadSocket(std::string(kDir) + "/node5.sock"));
  NodeDirectory d = OpenDir();
  std::string error;
  auto reports = QueryNodes(d, 3000, error);
  CloseNodeDirectory(d);
  EXPECT_EQ(error, "");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].Id, "3");
  EXPECT_TRUE(reports[0].Answered);
  EXPECT_EQ(reports[0].Status.Caller, "JANE CALLER");
  EXPECT_EQ(reports[1].Id, "7");
  std::string table = FormatNodeTable(reports);
  EXPECT_NE(table.find("JANE CALLER"), std::string::npos) << table;
  EXPECT_NE(table.find("59:05"), std::string::npos) << table;
  EXPECT_NE(table.find("1:02:05"), std::string::npos) << table;
  EXPECT_NE(table.find("playing Small A (ZWPUZZLE.001)"), std::string::npos) << table;
  EXPECT_LT(table.find("JANE"), table.find("BOB")) << table;
}

TEST(NodeClient, ASocketThatIsNoNodeIsNamedAsSuch) {
  testing::TempDir dir;
  ASSERT_EQ(mkdir(kDir, 0700), 0);
  int fd = testing::BindUnixSocket(std::string(kDir) + "/node2.sock");
  ASSERT_GE(fd, 0);
  ASSERT_EQ(listen(fd, 4), 0);
  std::thread impostor([fd] {
    int c = accept(fd, nullptr, nullptr);
    const char junk[] = "HTTP/1.0 200 OK\r\n\r\n";
    ssize_t ignored = write(c, junk, sizeof junk - 1);
    (void)ignored;
    usleep(200000);
    close(c);
  });
  NodeDirectory d = OpenDir();
  std::string error;
  auto reports = QueryNodes(d, 2000, error);
  impostor.join();
  close(fd);
  CloseNodeDirectory(d);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].Answered);
  EXPECT_FALSE(reports[0].Problem.empty());
  EXPECT_NE(FormatNodeTable(reports).find("(" + reports[0].Problem + ")"), std::string::npos);
}

TEST(NodeClient, DurationsAndKeys) {
  struct Case {
    long Seconds;
    const char* Shown;
  } durations[] = {{0, "0:00"}, {65, "1:05"}, {3599, "59:59"}, {3600, "1:00:00"}, {-4, "0:00"}};
  for (const auto& c : durations) EXPECT_EQ(FormatDuration(c.Seconds), c.Shown);
  struct Key {
    uint8_t Key;
    bool Mine;
    WatchAction Action;
  } keys[] = {
      {'q', false, WatchAction::Leave},  {27, false, WatchAction::Leave}, {3, false, WatchAction::Leave},
      {29, false, WatchAction::Leave},   {'K', false, WatchAction::Take}, {'x', false, WatchAction::Help},
      {'q', true, WatchAction::Send},    {27, true, WatchAction::Send},   {3, true, WatchAction::Send},
      {29, true, WatchAction::GiveBack},
  };
  for (const auto& k : keys) EXPECT_EQ(WatchKeyAction(k.Key, k.Mine), k.Action) << int(k.Key) << k.Mine;
}

}  // namespace
}  // namespace zw::platform
