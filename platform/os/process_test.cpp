/*
 * Runs real shell scripts under the watchdog and checks what is left in /proc and on disk once the
 * program ends, is stopped, or loses its door. The scripts pass the pids of their background
 * processes through files in a temporary directory, which the tests read until a number appears.
 * Where a door has to die, or to hold a lock from outside, a forked copy of the test plays it and
 * is killed with SIGKILL.
 */
#include "platform/os/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace zw::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Whether the process is gone (or only a zombie waiting for its new parent).
bool Gone(int pid) {
  // Looks for up to two seconds (200 times 10 ms), as a killed process may take a moment to go.
  for (int i = 0; i < 200; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    // The state letter stands two places after the last bracket: in "12 (sleep) Z 1" it is the Z.
    if (!stat || close == std::string::npos || text.compare(close + 2, 1, "Z") == 0) return true;
    usleep(10000);
  }
  return false;
}

int StartShell(const std::string& script) {
  ChildSpec spec;
  spec.Argv = {"/bin/sh", "-c", script};
  return StartChild(spec);
}

TEST(WaitChildUnless, GivesTheExitCodeWhenNothingStopsIt) {
  int pid = StartShell("exit 5");
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitChildUnless(pid, [] { return false; }), 5);
}

TEST(WaitChildUnless, AHangUpEndsTheProgramAndWhatItStarted) {
  testing::TempDir dir;
  const std::string pidFile = dir.path() + "/sleeper";
  // The shell waits for a program of its own, as "rz && mv" does.
  int pid = StartShell("sleep 60 & echo $! > " + pidFile + "; wait");
  ASSERT_GT(pid, 0);
  auto started = Clock::now();
  int sleeper = 0;
  // Stops only once the sleeper's pid is known, or there would be nothing to check afterwards.
  auto stop = [&] {
    if (!sleeper) std::ifstream(pidFile) >> sleeper;
    return sleeper > 0 && Clock::now() - started > std::chrono::milliseconds(100);
  };
  EXPECT_EQ(WaitChildUnless(pid, stop), -1);
  // Far below the sleeper's 60 seconds, so it was ended and not waited out.
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(10));
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(Gone(sleeper));
  EXPECT_TRUE(Gone(pid));
}

TEST(StopChild, AProgramThatIgnoresTermIsKilled) {
  int pid = StartShell("trap '' TERM; while :; do sleep 0.1; done");
  ASSERT_GT(pid, 0);
  // Gives the shell time to set its trap; a SIGTERM before that would simply end it.
  usleep(100000);
  auto started = Clock::now();
  StopChild(pid);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(10));
  // Signal 0 still reaches a zombie, so ESRCH shows that StopChild also reaped the child.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

int ReadPid(const std::string& path) {
  int pid = 0;
  // Tries for about five seconds; the result is not positive if no pid was written.
  for (int i = 0; i < 500 && pid <= 0; ++i) {
    std::ifstream(path) >> pid;
    if (pid <= 0) usleep(10000);
  }
  return pid;
}

TEST(StartChild, WhatTheProgramLeftRunningEndsWithIt) {
  testing::TempDir dir;
  // There is no "wait" here, so the shell exits with 0 while its sleep still runs.
  int pid = StartShell("sleep 60 & echo $! > " + dir.path() + "/left");
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitChild(pid), 0);
  int left = ReadPid(dir.path() + "/left");
  ASSERT_GT(left, 0);
  EXPECT_TRUE(Gone(left));
}

// The door killed outright (SIGKILL) can end nothing itself: the program
// and what it started go with it all the same.
TEST(StartChild, TheProgramDiesWithTheDoor) {
  testing::TempDir dir;
  const std::string pids = dir.path() + "/pids";
  pid_t door = fork();
  if (door == 0) {
    ChildSpec spec;
    // Both pids are written to another name and then moved, so a reader finds either no file or
    // the two together.
    spec.Argv = {"/bin/sh", "-c", "sleep 60 & echo $$ $! > " + pids + ".new; mv " + pids + ".new " + pids + "; wait"};
    spec.Error = -1;
    StartChild(spec);
    // The forked copy must not return into the test runner; it stays here until it is killed.
    for (;;) pause();
  }
  ASSERT_GT(door, 0);
  int shell = 0, sleeper = 0;
  for (int i = 0; i < 500 && sleeper <= 0; ++i) {
    std::ifstream(pids) >> shell >> sleeper;
    if (sleeper <= 0) usleep(10000);
  }
  ASSERT_GT(sleeper, 0);
  kill(door, SIGKILL);
  waitpid(door, nullptr, 0);
  EXPECT_TRUE(Gone(sleeper));
  EXPECT_TRUE(Gone(shell));
}

TEST(StartChild, NoFileGrowsPastTheLimit) {
  testing::TempDir dir;
  // A log that is already longer than the limit still takes the program's messages.
  dir.Write("log", std::string(5000, 'l'));
  int log = open((dir.path() + "/log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(log, 0);
  ChildSpec spec;
  spec.Argv = {"/bin/sh", "-c", "head -c 100000 /dev/zero > big; echo \"after $?\" >&2; exit 4"};
  spec.Directory = dir.path();
  spec.Error = log;
  spec.MaxFileBytes = 1000;
  int pid = StartChild(spec);
  // The watchdog got its own copy of the descriptor at the fork.
  close(log);
  ASSERT_GT(pid, 0);
  // The limit ends head, which wrote too much, but not the shell, whose own exit code comes
  // through.
  EXPECT_EQ(WaitChild(pid), 4);
  EXPECT_EQ(std::filesystem::file_size(dir.path() + "/big"), 1000u);
  // The watchdog empties the error pipe before it ends, so after WaitChild the log is complete.
  std::string logged = dir.Read("log");
  ASSERT_GT(logged.size(), 5000u);
  // The writer was killed by SIGXFSZ (128 + 25); the shell went on.
  EXPECT_EQ(logged.substr(logged.size() - 10), "after 153\n") << logged.substr(5000);
}

TEST(TransferDirectory, OnlyDirectoriesNoDoorHoldsAreTakenForAbandoned) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.path() + "/.zw-transfer-old123");
  dir.Write(".zw-transfer-old123/ABCDEFGH.IJK", "left by a door that was killed");
  std::filesystem::create_directory(dir.path() + "/elsewhere");
  dir.Write("elsewhere/keep", "x");
  std::filesystem::create_directory_symlink(dir.path() + "/elsewhere", dir.path() + "/.zw-transfer-link00");
  dir.Write(".zw-transfer-file00", "not a directory");
  // One held by a door that is still running, in another process.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t other = fork();
  if (other == 0) {
    TransferDirectory held(dir.path());
    ssize_t ignored = write(ready[1], held.path().c_str(), held.path().size());
    (void)ignored;
    for (;;) pause();
  }
  // The read blocks until the other process has its directory locked and named; the zeroed spare
  // byte ends the string.
  char heldPath[4096] = {};
  ASSERT_GT(read(ready[0], heldPath, sizeof heldPath - 1), 0);
  TransferDirectory mine(dir.path());
  ASSERT_FALSE(mine.path().empty());
  EXPECT_EQ(std::filesystem::path(mine.path()).parent_path(), std::filesystem::path(dir.path()));

  // Only old123 goes: the link and the plain file fail to open as directories, and the other two
  // are locked.
  EXPECT_EQ(RemoveAbandonedTransferDirectories(dir.path()), 1);
  EXPECT_FALSE(dir.Exists(".zw-transfer-old123"));
  EXPECT_TRUE(std::filesystem::exists(mine.path()));
  EXPECT_TRUE(std::filesystem::exists(heldPath));
  EXPECT_TRUE(dir.Exists("elsewhere/keep")) << "a link is never followed";
  EXPECT_TRUE(dir.Exists(".zw-transfer-file00"));

  // SIGKILL skips the destructor, so the directory stays but its lock goes with the process. The
  // next sweep again removes just one, as mine is still held.
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
  EXPECT_EQ(RemoveAbandonedTransferDirectories(dir.path()), 1);
  EXPECT_FALSE(std::filesystem::exists(heldPath));
  // Copied first, because Remove clears the path.
  std::string path = mine.path();
  mine.Remove();
  EXPECT_FALSE(std::filesystem::exists(path));
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace zw::platform
