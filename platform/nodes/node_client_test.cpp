/*
 * Runs QueryNodes and NodeConnection against real node servers over sockets in a directory.
 * ServedNode serves one NodeServer on its own thread, so the test can block as a client while the
 * node answers. Other sockets have nobody behind them or speak something else. Each test declares
 * its TempDir first, so it is destroyed last, after the nodes have stopped. Waits for a message
 * are loops with a fixed number of rounds, so a missing one fails the test and does not hang it.
 */
#include "platform/nodes/node_client.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/nodes/node_server.h"
#include "tests/support/fake_clock.h"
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
    // Set before the thread starts, as the thread uses the server without a lock from then on. The
    // lambda holds its own copies of the strings, so it does not depend on the constructor's
    // arguments.
    Server_->Status = [node, caller, doing] {
      NodeStatus s;
      s.Node = node;
      s.Caller = caller;
      s.Doing = doing;
      // 3545 and 3725 seconds: two different values, so fields swapped on the way would show.
      s.SecondsLeft = 59 * 60 + 5;
      s.CallSeconds = 3725;
      return s;
    };
    Thread_ = std::thread([this] {
      // Stop_ is looked at between waits, so the thread ends once the wait in progress is over.
      while (!Stop_) {
        std::vector<pollfd> fds;
        PollSource* sources[] = {Server_.get()};
        PollWith(fds, sources, 10);
      }
    });
  }
  // The thread must be joined before the members go: it uses Server_, and destroying a std::thread
  // that is still joinable ends the program.
  ~ServedNode() {
    Stop_ = true;
    Thread_.join();
  }

 private:
  // Declared before Server_, so the video memory and the clock outlive it.
  VideoMemory Video_;
  testing::FakeClock Clock_;
  std::unique_ptr<NodeServer> Server_;
  std::atomic<bool> Stop_{false};
  std::thread Thread_;
};

// On failure the test gets an empty directory instead of a null dereference, and the failed check
// gives the reason. The caller closes the result with CloseNodeDirectory.
NodeDirectory OpenDir() {
  std::string error;
  auto d = OpenNodeDirectory(kDir, false, error);
  EXPECT_TRUE(d) << error;
  return d ? *d : NodeDirectory{};
}

TEST(NodeClient, ListsEveryNodeThatAnswersAndLeavesAKilledOnesSocketOut) {
  testing::TempDir dir;
  // Seven starts before three, yet the reports must come with 3 first, so their order is not the
  // order of starting.
  ServedNode seven(7, "BOB SMITH", "chooser");
  ServedNode three(3, "JANE CALLER", "playing Small A (ZWPUZZLE.001)");
  ASSERT_TRUE(testing::LeaveDeadSocket(std::string(kDir) + "/node5.sock"));
  NodeDirectory d = OpenDir();
  std::string error;
  auto reports = QueryNodes(d, 3000, error);
  CloseNodeDirectory(d);
  EXPECT_EQ(error, "");
  // Two and not three: connecting to node5's socket is refused, and QueryNodes drops such a socket
  // without a report.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].Id, "3");
  EXPECT_TRUE(reports[0].Answered);
  EXPECT_EQ(reports[0].Status.Caller, "JANE CALLER");
  EXPECT_EQ(reports[0].Status.Doing, "playing Small A (ZWPUZZLE.001)");
  EXPECT_EQ(reports[0].Status.SecondsLeft, 59 * 60 + 5);
  EXPECT_EQ(reports[0].Status.CallSeconds, 3725);
  EXPECT_EQ(reports[1].Id, "7");
  EXPECT_EQ(reports[1].Status.Caller, "BOB SMITH");
}

TEST(NodeClient, ASocketThatIsNoNodeIsNamedAsSuch) {
  testing::TempDir dir;
  ASSERT_EQ(mkdir(kDir, 0700), 0);
  int fd = testing::BindUnixSocket(std::string(kDir) + "/node2.sock");
  ASSERT_GE(fd, 0);
  // Listening before the thread starts lets the connect succeed even if accept has not been
  // reached yet.
  ASSERT_EQ(listen(fd, 4), 0);
  std::thread impostor([fd] {
    int c = accept(fd, nullptr, nullptr);
    const char junk[] = "HTTP/1.0 200 OK\r\n\r\n";
    ssize_t ignored = write(c, junk, sizeof junk - 1);
    (void)ignored;
    // Holds the stream open for 200 ms after the junk, well inside the query's 2000 ms.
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
  // The wording is left open: the junk may be taken for a wrong hello or for a broken stream, and
  // each has its own text.
  EXPECT_FALSE(reports[0].Problem.empty());
}

// A watcher's connection reads the node while it waits, sends what it
// queued, and says when the node has gone.
TEST(NodeClient, AConnectionReadsTheNodeWhileItWaits) {
  testing::TempDir dir;
  // Held by pointer so that the test can end the node midway with reset().
  auto node = std::make_unique<ServedNode>(4, "ANN", "menu");
  NodeDirectory d = OpenDir();
  std::string why;
  auto connection = NodeConnection::Open(d, "node4.sock", why);
  ASSERT_TRUE(connection) << why;
  // One round of a watcher's loop; true if the round brought something to read.
  auto wait = [&] {
    std::vector<pollfd> fds;
    PollSource* sources[] = {connection.get()};
    PollWith(fds, sources, 20);
    return connection->TakeArrived();
  };
  // Hello and status may come in one read or in several, so the flags are gathered over the
  // rounds.
  bool hello = false, status = false;
  for (int i = 0; i < 250 && !(hello && status); ++i) {
    if (!wait()) continue;
    while (auto m = connection->reader().Next()) {
      hello = hello || m->Type == message::kHello;
      status = status || (m->Type == message::kStatus && DecodeStatus(m->Payload).Caller == "ANN");
    }
  }
  EXPECT_TRUE(hello && status);
  EXPECT_FALSE(connection->TakeArrived()) << "taken once";
  connection->Queue(message::kTake, {});
  connection->WriteQueued();
  bool mine = false;
  for (int i = 0; i < 250 && !mine; ++i) {
    if (!wait()) continue;
    while (auto m = connection->reader().Next()) {
      // Statuses sent before the request was handled may come first, so only one that names this
      // watcher as the keyboard holder counts.
      mine = mine || (m->Type == message::kStatus && DecodeStatus(m->Payload).Keyboard == KeyboardHolder::You);
    }
  }
  EXPECT_TRUE(mine) << "the node gave this watcher the keyboard";
  node.reset();
  // A round may still bring bytes sent before the end, so it waits until the read itself finds the
  // stream closed.
  for (int i = 0; i < 250 && connection->open(); ++i) wait();
  EXPECT_FALSE(connection->open()) << "the node has ended";
  CloseNodeDirectory(d);
}

TEST(NodeClient, AConnectionToANodeThatIsNotThereSaysWhy) {
  testing::TempDir dir;
  ServedNode one(1, "ANN", "menu");
  ASSERT_TRUE(testing::LeaveDeadSocket(std::string(kDir) + "/node5.sock"));
  NodeDirectory d = OpenDir();
  // Node 4 has no socket file at all, while node 5 has one that nobody listens on; the two errors
  // must stay distinct.
  struct Case {
    const char* Name;
    const char* Why;
  } cases[] = {{"node4.sock", "no such socket"}, {"node5.sock", "nobody answers on it"}};
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(NodeConnection::Open(d, c.Name, why)) << c.Name;
    EXPECT_EQ(why, c.Why);
  }
  CloseNodeDirectory(d);
}

}  // namespace
}  // namespace zw::platform
