/*
 * Tests the node lock between real processes, since keeping other processes out is its purpose.
 * Forked children hold the lock or try for it on a file in a fresh directory, and a pipe tells the
 * parent when a holder has it. The parent mostly uses a fake clock, so the length of a wait is
 * read from clock.slept() and not measured in real time. Holders pause until they are killed, so
 * each must be killed and reaped.
 */
#include "platform/os/node_lock.h"
#include "tests/support/fake_clock.h"

#include <fcntl.h>
#include <grp.h>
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
    // The parent's read blocks until the child reports, so the lock is already held when this
    // function returns.
    int ready[2];
    if (pipe(ready) != 0) ADD_FAILURE() << "pipe";
    pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      SystemClock clock;
      NodeLock lock(clock, Path_);
      char ok = lock.Acquire(kWaitMs) == NodeLock::Result::Held ? 'y' : 'n';
      if (write(ready[1], &ok, 1) != 1) _exit(1);
      // Never leaves the scope of lock, so its destructor does not run and only the kill frees the
      // lock.
      for (;;) pause();
    }
    // With this end still open in the parent, a child that died before reporting would leave the
    // read waiting for ever. Closed, the read returns 0 and the test fails.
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
    // Tried from a child because classic POSIX locks never conflict within one process.
    pid_t pid = fork();
    if (pid == 0) {
      testing::FakeClock clock;
      NodeLock lock(clock, Path_);
      // A wait of 0 means a single attempt. _exit ends the child without running the test
      // program's own exit work a second time.
      _exit(lock.Acquire(0) == NodeLock::Result::Held ? 0 : 1);
    }
    int status = 0;
    // Also makes sure that the child's inherited copy of a lock descriptor is gone: an open-file
    // lock lasts until its last copy is closed.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  static void Kill(pid_t pid) {
    kill(pid, SIGKILL);
    // The signal alone is not enough: the lock is surely dropped only once the process has ended,
    // and a test that expects no wait depends on that.
    waitpid(pid, nullptr, 0);
  }
  std::string Dir_, Path_;
  std::vector<pid_t> Holders_;
};

TEST_F(NodeLockTest, ANodeWaitsAtMostItsTimeWhileAnotherHoldsTheLock) {
  OtherNodeHolds();
  testing::FakeClock clock;
  NodeLock lock(clock, Path_);
  EXPECT_EQ(lock.Acquire(kWaitMs), NodeLock::Result::Busy);
  EXPECT_FALSE(lock.held());
  EXPECT_GE(clock.slept(), kWaitMs);
  // The polls sleep 1, 2, 4, 8 and then 10 ms each, so a wait overruns by less than one poll: 15 +
  // 499 * 10 = 5005.
  EXPECT_LT(clock.slept(), kWaitMs + 100);
}

TEST_F(NodeLockTest, TheLockOfANodeKilledWhileHoldingItIsFreeAtOnce) {
  pid_t other = OtherNodeHolds();
  Kill(other);
  testing::FakeClock clock;
  NodeLock lock(clock, Path_);
  EXPECT_EQ(lock.Acquire(kWaitMs), NodeLock::Result::Held);
  // The first attempt succeeded, without a single poll.
  EXPECT_EQ(clock.slept(), 0);
  EXPECT_FALSE(OtherNodeCouldTake());
  lock.Release();
  EXPECT_TRUE(OtherNodeCouldTake());
}

TEST_F(NodeLockTest, NestedHoldsReleaseTheLockWithTheOutermost) {
  testing::FakeClock clock;
  NodeLock lock(clock, Path_);
  {
    NodeLockHold outer(lock, kWaitMs);
    ASSERT_TRUE(outer.held());
    {
      // Only raises the depth to 2. Its release brings it back to 1 and leaves the lock file open,
      // so the lock stays.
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
  testing::FakeClock clock;
  NodeLock maker(clock, Path_, NodeLock::Side::Maker);
  EXPECT_EQ(maker.Acquire(kWaitMs), NodeLock::Result::NoLockFile);
  // The maker opens without O_CREAT, so asking leaves no file behind.
  EXPECT_FALSE(fs::exists(Path_));
  NodeLock door(clock, Path_);
  ASSERT_EQ(door.Acquire(kWaitMs), NodeLock::Result::Held);
  // Drops the lock but leaves the file, which is what lets the maker in below.
  door.Release();
  EXPECT_TRUE(fs::is_regular_file(Path_));
  // The maker's lock is a shared one on a read-only descriptor, and it still keeps out a door,
  // which asks for an exclusive one.
  EXPECT_EQ(maker.Acquire(kWaitMs), NodeLock::Result::Held);
  EXPECT_FALSE(OtherNodeCouldTake());
  maker.Release();
  OtherNodeHolds();
  EXPECT_EQ(maker.Acquire(kWaitMs), NodeLock::Result::Busy);
}

TEST_F(NodeLockTest, ALockFileThatIsNoFileFailsAtOnce) {
  testing::FakeClock clock;
  struct Case {
    const char* What;
    std::string Path;
    void (*Make)(const std::string& path);
  };
  const Case cases[] = {
      {"a directory", Path_, [](const std::string& p) { fs::create_directory(p); }},
      {"a FIFO", Path_, [](const std::string& p) { mkfifo(p.c_str(), 0666); }},
      {"no directory to make it in", Dir_ + "/missing/" + kNodeLockName, [](const std::string&) {}},
      // A link would have the door make or lock a file outside its directory.
      {"a dangling symbolic link", Path_,
       [](const std::string& p) { fs::create_symlink(fs::path(p).parent_path() / "elsewhere", p); }},
      {"a symbolic link to a file", Path_,
       [](const std::string& p) {
         std::string target = fs::path(p).parent_path() / "target";
         close(open(target.c_str(), O_CREAT | O_WRONLY, 0600));
         fs::create_symlink(target, p);
       }},
  };
  for (const Case& c : cases) {
    // Clears what the case before made. A link is removed itself, not followed.
    fs::remove_all(Path_);
    c.Make(c.Path);
    NodeLock lock(clock, c.Path);
    // The directory and the links fail in open, the links through O_NOFOLLOW. The FIFO opens
    // without blocking and is then refused as no regular file.
    EXPECT_EQ(lock.Acquire(kWaitMs), NodeLock::Result::Failed) << c.What;
    NodeLock maker(clock, c.Path, NodeLock::Side::Maker);
    // Not always Failed: where the directory is missing, the maker's open gives ENOENT and the
    // result is NoLockFile.
    EXPECT_NE(maker.Acquire(kWaitMs), NodeLock::Result::Held) << c.What;
    EXPECT_EQ(clock.slept(), 0) << c.What;
  }
  EXPECT_FALSE(fs::exists(Dir_ + "/elsewhere"));
}

// Whether a process of another user (nobody), in the given group, can take a
// shared lock on the lock file: one that does stops every node's saves.
bool StrangerCanHoldIt(const std::string& path, gid_t group) {
  pid_t pid = fork();
  if (pid == 0) {
    // Groups first, user last: after setuid the process may no longer change its groups. Code 2
    // keeps a failed switch from passing for a lock refused.
    if (setgroups(1, &group) != 0 || setgid(group) != 0 || setuid(65534) != 0) _exit(2);
    int fd = open(path.c_str(), O_RDONLY);
    struct flock fl {};
    fl.l_type = F_RDLCK;
    _exit(fd >= 0 && fcntl(fd, F_SETLK, &fl) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not become another user";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(NodeLockTest, OnlyThoseWhoMayWriteTheDoorsFilesCanUseTheLock) {
  if (geteuid() != 0) GTEST_SKIP() << "switching to another user needs root";
  const gid_t doors = 4242, strangers = 4243;
  struct Case {
    const char* What;
    mode_t DirectoryMode;
    mode_t LockMode;
    bool GroupMayHoldIt;
  };
  const Case cases[] = {
      {"a directory only its owner writes", 0755, 0600, false},
      {"a directory its group writes", 02775, 0660, true},
  };
  for (const Case& c : cases) {
    fs::remove_all(Path_);
    ASSERT_EQ(chown(Dir_.c_str(), 0, doors), 0);
    // mkdtemp leaves 0700, which would stop a stranger at the directory. Both modes here let
    // others through, so the lock file's own mode decides.
    ASSERT_EQ(chmod(Dir_.c_str(), c.DirectoryMode), 0);
    SystemClock clock;
    NodeLock lock(clock, Path_);
    ASSERT_EQ(lock.Acquire(kWaitMs), NodeLock::Result::Held) << c.What;
    lock.Release();
    struct stat st {};
    ASSERT_EQ(stat(Path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.LockMode) << c.What;
    // Under 0600 the file's group gets no access, so which group it is does not matter.
    if (c.GroupMayHoldIt) {
      EXPECT_EQ(st.st_gid, doors) << c.What;
    }
    EXPECT_FALSE(StrangerCanHoldIt(Path_, strangers)) << c.What;
    EXPECT_EQ(StrangerCanHoldIt(Path_, doors), c.GroupMayHoldIt) << c.What;
  }
}

TEST_F(NodeLockTest, ALockFileLeftOpenToOthersIsClosedToThem) {
  ASSERT_EQ(chmod(Dir_.c_str(), 0755), 0);
  close(open(Path_.c_str(), O_CREAT | O_WRONLY, 0644));
  // The mode given to open is cut by the umask; chmod makes it exactly 0644.
  ASSERT_EQ(chmod(Path_.c_str(), 0644), 0);
  testing::FakeClock clock;
  NodeLock lock(clock, Path_);
  ASSERT_EQ(lock.Acquire(kWaitMs), NodeLock::Result::Held);
  struct stat st {};
  ASSERT_EQ(stat(Path_.c_str(), &st), 0);
  // The file was there already, so the mode passed to Acquire's open had no effect: it was
  // narrowed afterwards, to the owner alone because the directory's group may not write.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A process that takes the lock as any program may, a shared POSIX lock on
// a read-only descriptor, and keeps it.
pid_t ProgramHoldsSharedLock(const std::string& path) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    int fd = open(path.c_str(), O_RDONLY);
    struct flock fl {};
    fl.l_type = F_RDLCK;
    // A classic lock belongs to the process, so the kernel can name its pid to whoever is kept
    // out.
    char ok = fd >= 0 && fcntl(fd, F_SETLK, &fl) == 0 ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char ok = 0;
  bool got = read(ready[0], &ok, 1) == 1 && ok == 'y';
  close(ready[0]);
  EXPECT_TRUE(got);
  return pid;
}

TEST_F(NodeLockTest, AWaitThatRunsOutSaysWhoHoldsTheLockWhenTheKernelTells) {
  {
    testing::FakeClock clock;
    // Made only to leave a lock file behind, since the program below opens without creating. The
    // end of the block closes it and frees the lock.
    NodeLock made(clock, Path_);
    ASSERT_EQ(made.Acquire(0), NodeLock::Result::Held);
  }
  pid_t program = ProgramHoldsSharedLock(Path_);
  Holders_.push_back(program);
  std::vector<std::string> told;
  testing::FakeClock clock;
  NodeLock lock(clock, Path_, NodeLock::Side::Door, [&told](const std::string& holder) { told.push_back(holder); });
  EXPECT_EQ(lock.Acquire(kWaitMs), NodeLock::Result::Busy);
  ASSERT_EQ(told.size(), 1u);
  // Looks for the pid alone: the user and program name after it depend on the machine.
  EXPECT_NE(told[0].find("process " + std::to_string(program)), std::string::npos) << told[0];
  Kill(program);
  // Already reaped, so TearDown must not signal a number that may by then belong to another
  // process.
  Holders_.clear();

  // Another node's lock belongs to its open file, which names no process.
  OtherNodeHolds();
  told.clear();
  EXPECT_EQ(lock.Acquire(kWaitMs), NodeLock::Result::Busy);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "");
  // Even a wait of 0 that finds the lock taken makes its own report.
  EXPECT_EQ(lock.Acquire(0), NodeLock::Result::Busy);
  EXPECT_EQ(told.size(), 2u);
}

}  // namespace
}  // namespace zw::platform
