#include "platform/os/node_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace zw::platform {
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 5000;

class NodeLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zw-lock-XXXXXX";
    Dir_ = mkdtemp(pattern);
    Path_ = Dir_ + "/" + kNodeLockName;
  }
  void TearDown() override {
    for (pid_t pid : Holders_) Kill(pid);
    fs::remove_all(Dir_);
  }
  // Another node: a process that takes the lock and keeps it until killed.
  pid_t OtherNodeHolds() {
    int ready[2];
    if (pipe(ready) != 0) ADD_FAILURE() << "pipe";
    pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      SystemClock clock;
      NodeLock lock(clock, Path_);
      char ok = lock.Acquire(kWaitMs) == NodeLock::Result::Held ? 'y' : 'n';
      if (write(ready[1], &ok, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char ok = 0;
    EXPECT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    EXPECT_EQ(ok, 'y');
    Holders_.push_back(pid);
    return pid;
  }
  // Whether another node could take the lock right now.
  bool OtherNodeCouldTake() {
    pid_t pid = fork();
    if (pid == 0) {
      FakeClock clock;
      NodeLock lock(clock, Path_);
      _exit(lock.Acquire(0) == NodeLock::Result::Held ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  static void Kill(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  std::string Dir_, Path_;
  std::vector<pid_t> Holders_;
};

TEST_F(NodeLockTest, ANodeWaitsAtMostItsTimeWhileAnotherHoldsTheLock) {
  OtherNodeHolds();
  FakeClock clock;
  NodeLock lock(clock, Path_);
  EXPECT_EQ(lock.Acquire(kWaitMs), NodeLock::Result::Busy);
  EXPECT_FALSE(lock.held());
  EXPECT_GE(clock.slept(), kWaitMs);
  EXPECT_LT(clock.slept(), kWaitMs + 100);
}

TEST_F(NodeLockTest, TheLockOfANodeKilledWhileHoldingItIsFreeAtOnce) {
  pid_t other = OtherNodeHolds();
  Kill(other);
  FakeClock clock;
  NodeLock lock(clock, Path_);
  EXPECT_EQ(lock.Acquire(kWaitMs), NodeLock::Result::Held);
  EXPECT_EQ(clock.slept(), 0);
  EXPECT_FALSE(OtherNodeCouldTake());
  lock.Release();
  EXPECT_TRUE(OtherNodeCouldTake());
}

TEST_F(NodeLockTest, NestedHoldsReleaseTheLockWithTheOutermost) {
  FakeClock clock;
  NodeLock lock(clock, Path_);
  {
    NodeLockHold outer(lock, kWaitMs);
    ASSERT_TRUE(outer.held());
    {
      NodeLockHold inner(lock, kWaitMs);
      EXPECT_TRUE(inner.held());
    }
    EXPECT_TRUE(lock.held());
    EXPECT_FALSE(OtherNodeCouldTake());
  }
  EXPECT_FALSE(lock.held());
  EXPECT_TRUE(OtherNodeCouldTake());
}

TEST_F(NodeLockTest, TheMakerLocksOnlyWhereADoorLeftItsLockFile) {
  FakeClock clock;
  NodeLock maker(clock, Path_, NodeLock::Side::Maker);
  EXPECT_EQ(maker.Acquire(kWaitMs), NodeLock::Result::NoLockFile);
  EXPECT_FALSE(fs::exists(Path_));
  NodeLock door(clock, Path_);
  ASSERT_EQ(door.Acquire(kWaitMs), NodeLock::Result::Held);
  door.Release();
  EXPECT_TRUE(fs::is_regular_file(Path_));
  EXPECT_EQ(maker.Acquire(kWaitMs), NodeLock::Result::Held);
  EXPECT_FALSE(OtherNodeCouldTake());
  maker.Release();
  OtherNodeHolds();
  EXPECT_EQ(maker.Acquire(kWaitMs), NodeLock::Result::Busy);
}

TEST_F(NodeLockTest, ALockFileThatIsNoFileFailsAtOnce) {
  FakeClock clock;
  struct Case {
    const char* What;
    std::string Path;
    void (*Make)(const std::string& path);
  };
  const Case cases[] = {
      {"a directory", Path_, [](const std::string& p) { fs::create_directory(p); }},
      {"a FIFO", Path_, [](const std::string& p) { mkfifo(p.c_str(), 0666); }},
      {"no directory to make it in", Dir_ + "/missing/" + kNodeLockName, [](const std::string&) {}},
  };
  for (const Case& c : cases) {
    fs::remove_all(Path_);
    c.Make(c.Path);
    NodeLock lock(clock, c.Path);
    EXPECT_EQ(lock.Acquire(kWaitMs), NodeLock::Result::Failed) << c.What;
    EXPECT_EQ(clock.slept(), 0) << c.What;
  }
}

}  // namespace
}  // namespace zw::platform
