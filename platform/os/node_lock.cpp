#include "platform/os/node_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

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

int GetLock(int fd, struct flock& fl) {
#ifdef F_OFD_GETLK
  if (useOfd) return fcntl(fd, F_OFD_GETLK, &fl);
#endif
  return fcntl(fd, F_GETLK, &fl);
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Those who may write the door's files may use its lock, nobody else: the
// directory's group when it may write there, else the owner alone.
void RestrictToWriters(int fd, const struct stat& lock, const std::string& directory) {
  struct stat dir {};
  if (lock.st_uid != geteuid() || stat(directory.c_str(), &dir) != 0) return;
  bool group = (dir.st_mode & S_IWGRP) != 0;
  // A user outside the directory's group cannot give the file to it: the owner alone then.
  if (group && lock.st_gid != dir.st_gid) group = fchown(fd, static_cast<uid_t>(-1), dir.st_gid) == 0;
  const mode_t wanted = group ? 0660 : 0600;
  if ((lock.st_mode & 07777) != wanted) (void)fchmod(fd, wanted);
}

// "process 1234 of user mallory (cat)", as far as /proc shows it; the name
// is the process's own choice, so only its plain characters are kept.
std::string DescribeProcess(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::string out = "process " + std::to_string(pid);
  struct stat st {};
  if (stat(proc.c_str(), &st) == 0) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(st.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
      out += " of user " + std::string(found->pw_name);
    } else {
      out += " of user " + std::to_string(st.st_uid);
    }
  }
  int fd = open((proc + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char name[32];
    ssize_t n = read(fd, name, sizeof name);
    close(fd);
    std::string shown;
    for (ssize_t i = 0; i < n && name[i] != '\n'; ++i) {
      if (name[i] > ' ' && name[i] < 127) shown += name[i];
    }
    if (!shown.empty()) out += " (" + shown + ")";
  }
  return out;
}

// The blocking call cannot time out, so the wait polls, briefly at first:
// a save holds the lock for a few milliseconds.
int PollDelayMs(int attempt) { return std::min(1 << std::min(attempt, 4), 10); }

}  // namespace

NodeLock::NodeLock(Clock& clock, std::string lockPath, Side side, BusyReport onBusy)
    : Clock_(clock), Path_(std::move(lockPath)), Side_(side), OnBusy_(std::move(onBusy)) {}

NodeLock::~NodeLock() {
  if (Fd_ >= 0) ::close(Fd_);
}

bool NodeLock::TryLock() { return SetLock(Fd_, Side_ == Side::Door ? F_WRLCK : F_RDLCK) == 0; }

std::string NodeLock::Holder() const {
  struct flock fl {};
  fl.l_type = Side_ == Side::Door ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  if (GetLock(Fd_, fl) != 0 || fl.l_type == F_UNLCK || fl.l_pid <= 0) return {};
  return DescribeProcess(fl.l_pid);
}

NodeLock::Result NodeLock::Acquire(int waitMs) {
  if (Depth_ > 0) {
    ++Depth_;
    return Result::Held;
  }
  // O_NONBLOCK: something other than a file under that name never blocks the open.
  // O_NOFOLLOW: a link there would have the door make or lock a file elsewhere.
  const bool door = Side_ == Side::Door;
  int flags = (door ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  Fd_ = ::open(Path_.c_str(), flags, 0600);
  if (Fd_ < 0) return !door && errno == ENOENT ? Result::NoLockFile : Result::Failed;
  struct stat st {};
  if (fstat(Fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(Fd_);
    Fd_ = -1;
    return Result::Failed;
  }
  if (door) RestrictToWriters(Fd_, st, DirectoryOf(Path_));
  const int64_t deadline = Clock_.MonotonicMs() + std::max(waitMs, 0);
  for (int attempt = 0; !TryLock(); ++attempt) {
    const bool held = errno == EAGAIN || errno == EACCES || errno == EINTR;
    if (!held || Clock_.MonotonicMs() >= deadline) {
      if (held && OnBusy_) OnBusy_(Holder());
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
