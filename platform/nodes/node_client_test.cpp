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
    server_ = NodeServer::Open(kDir, node, video_, clock_, error);
    EXPECT_TRUE(server_) << error;
    server_->status = [node, caller, doing] {
      NodeStatus s;
      s.node = node;
      s.caller = caller;
      s.doing = doing;
      s.secondsLeft = 59 * 60 + 5;
      s.callSeconds = 3725;
      return s;
    };
    thread_ = std::thread([this] {
      while (!stop_) {
        std::vector<pollfd> fds;
        PollSource* sources[] = {server_.get()};
        PollWith(fds, sources, 10);
      }
    });
  }
  ~ServedNode() {
    stop_ = true;
    thread_.join();
  }

 private:
  VideoMemory video_;
  FakeClock clock_;
  std::unique_ptr<NodeServer> server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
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
  EXPECT_EQ(reports[0].id, "3");
  EXPECT_TRUE(reports[0].answered);
  EXPECT_EQ(reports[0].status.caller, "JANE CALLER");
  EXPECT_EQ(reports[1].id, "7");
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
  EXPECT_FALSE(reports[0].answered);
  EXPECT_FALSE(reports[0].problem.empty());
  EXPECT_NE(FormatNodeTable(reports).find("(" + reports[0].problem + ")"), std::string::npos);
}

TEST(NodeClient, DurationsAndKeys) {
  struct Case {
    long seconds;
    const char* shown;
  } durations[] = {{0, "0:00"}, {65, "1:05"}, {3599, "59:59"}, {3600, "1:00:00"}, {-4, "0:00"}};
  for (const auto& c : durations) EXPECT_EQ(FormatDuration(c.seconds), c.shown);
  struct Key {
    uint8_t key;
    bool mine;
    WatchAction action;
  } keys[] = {
      {'q', false, WatchAction::Leave},  {27, false, WatchAction::Leave}, {3, false, WatchAction::Leave},
      {29, false, WatchAction::Leave},   {'K', false, WatchAction::Take}, {'x', false, WatchAction::Help},
      {'q', true, WatchAction::Send},    {27, true, WatchAction::Send},   {3, true, WatchAction::Send},
      {29, true, WatchAction::GiveBack},
  };
  for (const auto& k : keys) EXPECT_EQ(WatchKeyAction(k.key, k.mine), k.action) << int(k.key) << k.mine;
}

}  // namespace
}  // namespace zw::platform
