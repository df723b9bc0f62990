#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace zw::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Whether the process is gone (or only a zombie waiting for its new parent).
bool Gone(int pid) {
  // Polls for about two seconds (200 times 10 ms), since a killed process can take a moment to
  // vanish.
  for (int i = 0; i < 200; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state letter follows the command name, which is in parentheses and may hold some itself,
    // hence the search from the end: in "123 (sh) Z" the last ')' is at 7 and the state at 9.
    size_t close = text.rfind(')');
    if (!stat || close == std::string::npos || text.compare(close + 2, 1, "Z") == 0) return true;
    usleep(10000);
  }
  return false;
}

int StartShell(const std::string& script) {
  ChildSpec spec;
  spec.argv = {"/bin/sh", "-c", script};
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
  // Holds off until the sleeper's pid can be read, so the hang-up comes only when there is a
  // descendant to end.
  auto stop = [&] {
    if (!sleeper) std::ifstream(pidFile) >> sleeper;
    return sleeper > 0 && Clock::now() - started > std::chrono::milliseconds(100);
  };
  EXPECT_EQ(WaitChildUnless(pid, stop), -1);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(10));
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(Gone(sleeper));
  EXPECT_TRUE(Gone(pid));
}

TEST(StopChild, AProgramThatIgnoresTermIsKilled) {
  int pid = StartShell("trap '' TERM; while :; do sleep 0.1; done");
  ASSERT_GT(pid, 0);
  // Time for the shell to set its trap; a SIGTERM before that would end it at once and SIGKILL
  // would go untested.
  usleep(100000);
  auto started = Clock::now();
  StopChild(pid);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(10));
  // Signal 0 only probes. A zombie would still be found, so ESRCH shows the child was reaped too.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace zw::platform
