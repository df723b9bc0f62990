#include "platform/os/node_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace zw::platform {
namespace {

// Open-file-description locks belong to the open file, not the process, so
// nothing else the process opens or closes can drop them; older kernels
// refuse them with EINVAL and get the classic per-process lock instead.
#ifdef F_OFD_SETLK
bool useOfd = true;
#else
constexpr bool useOfd = false;
#endif

int SetLock(int fd, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;  // start 0, length 0: the whole file
#ifdef F_OFD_SETLK
  if (useOfd) {
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
    if (errno != EINVAL) return -1;
    useOfd = false;
  }
#endif
  return fcntl(fd, F_SETLK, &fl);
}

// The blocking call cannot time out, so the wait polls, briefly at first:
// a save holds the lock for a few milliseconds.
int PollDelayMs(int attempt) { return std::min(1 << std::min(attempt, 4), 10); }

}  // namespace

NodeLock::NodeLock(Clock& clock, std::string lockPath, Side side)
    : Clock_(clock), Path_(std::move(lockPath)), Side_(side) {}

NodeLock::~NodeLock() {
  if (Fd_ >= 0) ::close(Fd_);
}

bool NodeLock::TryLock() { return SetLock(Fd_, Side_ == Side::Door ? F_WRLCK : F_RDLCK) == 0; }

NodeLock::Result NodeLock::Acquire(int waitMs) {
  if (Depth_ > 0) {
    ++Depth_;
    return Result::Held;
  }
  // O_NONBLOCK: something other than a file under that name never blocks the open.
  const bool door = Side_ == Side::Door;
  int flags = (door ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  Fd_ = ::open(Path_.c_str(), flags, 0666);
  if (Fd_ < 0) return !door && errno == ENOENT ? Result::NoLockFile : Result::Failed;
  struct stat st {};
  if (fstat(Fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(Fd_);
    Fd_ = -1;
    return Result::Failed;
  }
  const int64_t deadline = Clock_.MonotonicMs() + std::max(waitMs, 0);
  for (int attempt = 0; !TryLock(); ++attempt) {
    const bool held = errno == EAGAIN || errno == EACCES || errno == EINTR;
    if (!held || Clock_.MonotonicMs() >= deadline) {
      ::close(Fd_);
      Fd_ = -1;
      return held ? Result::Busy : Result::Failed;
    }
    Clock_.Sleep(PollDelayMs(attempt));
  }
  Depth_ = 1;
  // For tests of a node that dies holding the lock: it stops here, and the
  // test kills it.
  if (std::getenv("ZW_TEST_STOP_IN_LOCK")) raise(SIGSTOP);
  return Result::Held;
}

void NodeLock::Release() {
  if (Depth_ == 0 || --Depth_ > 0) return;
  // Closing the lock file drops the lock.
  ::close(Fd_);
  Fd_ = -1;
}

}  // namespace zw::platform
