// Another node on the test's door directory: a process that holds the node
// lock until it is killed, as a node busy with a long save, or one that
// died holding it.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "platform/os/clock.h"
#include "platform/os/node_lock.h"

namespace zw::testing {

class OtherNodeHoldsLock {
 public:
  explicit OtherNodeHoldsLock(const std::string& lockPath = platform::kNodeLockName) {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe");
    Pid_ = fork();
    if (Pid_ == 0) {
      close(ready[0]);
      platform::SystemClock clock;
      platform::NodeLock lock(clock, lockPath);
      char ok = lock.Acquire(5000) == platform::NodeLock::Result::Held ? 'y' : 'n';
      if (write(ready[1], &ok, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char ok = 0;
    bool got = read(ready[0], &ok, 1) == 1 && ok == 'y';
    close(ready[0]);
    if (!got) {
      Kill();
      throw std::runtime_error("the other node could not take the lock");
    }
  }
  ~OtherNodeHoldsLock() { Kill(); }
  OtherNodeHoldsLock(const OtherNodeHoldsLock&) = delete;
  OtherNodeHoldsLock& operator=(const OtherNodeHoldsLock&) = delete;
  // SIGKILL: the kernel lets the lock go with the process.
  void Kill() {
    if (Pid_ <= 0) return;
    kill(Pid_, SIGKILL);
    waitpid(Pid_, nullptr, 0);
    Pid_ = -1;
  }

 private:
  pid_t Pid_ = -1;
};

}  // namespace zw::testing
