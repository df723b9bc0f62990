#include "platform/os/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zw::platform {
namespace {

// The process table as /proc gives it, read with plain system calls only:
// the watchdog reads it too, in a process forked from one that may have
// other threads.
struct ProcessParent {
  int Pid = 0, Parent = 0;
};
constexpr size_t kMaxProcesses = 16384;

int ParsePid(const char* name) {
  int pid = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (*p - '0');
  }
  return pid;
}

// The parent of the process whose /proc entry is `name`, or -1.
int ReadParent(int procDir, const char* name) {
  // Built by hand: this runs in the watchdog, where nothing allocates.
  char path[64];
  size_t length = 0;
  for (; name[length] != '\0'; ++length) {
    if (length == 20) return -1;
    path[length] = name[length];
  }
  memcpy(path + length, "/stat", sizeof "/stat");
  int fd = openat(procDir, path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[512];
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return -1;
  text[n] = 0;
  // pid (comm) state ppid: the name may hold blanks and brackets.
  const char* close = strrchr(text, ')');
  if (!close || close[1] != ' ' || !close[2] || close[3] != ' ') return -1;
  int parent = 0;
  for (const char* p = close + 4; *p >= '0' && *p <= '9'; ++p) parent = parent * 10 + (*p - '0');
  return parent;
}

struct LinuxDirent64 {
  uint64_t Ino;
  int64_t Off;
  unsigned short Reclen;
  unsigned char Type;
  char Name[1];
};

size_t ReadProcessTable(ProcessParent* table, size_t capacity) {
  int dir = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  alignas(8) char buffer[8192];
  size_t count = 0;
  for (;;) {
    long n = syscall(SYS_getdents64, dir, buffer, sizeof buffer);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
      at += entry->Reclen;
      int pid = ParsePid(entry->Name);
      if (pid <= 0) continue;
      int parent = ReadParent(dir, entry->Name);
      if (parent >= 0 && count < capacity) table[count++] = ProcessParent{pid, parent};
    }
  }
  close(dir);
  return count;
}

// The processes below pid, found through each process's parent; the number found.
size_t Descendants(int pid, int* found, size_t capacity) {
  static thread_local ProcessParent table[kMaxProcesses];
  size_t processes = ReadProcessTable(table, kMaxProcesses);
  size_t count = 0;
  int current = pid;
  for (size_t next = 0;; current = found[next++]) {
    for (size_t i = 0; i < processes && count < capacity; ++i) {
      if (table[i].Parent == current) found[count++] = table[i].Pid;
    }
    if (next >= count) break;
  }
  return count;
}

void SignalDescendants(int pid, int sig) {
  static thread_local int found[kMaxProcesses];
  size_t count = Descendants(pid, found, kMaxProcesses);
  for (size_t i = 0; i < count; ++i) kill(found[i], sig);
}

void SignalTree(int pid, int sig) {
  SignalDescendants(pid, sig);
  kill(pid, sig);
}

void SetSignal(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// Reaps whatever has ended; false once no process is left below this one.
bool ReapEnded(int program, bool& programEnded, int& programStatus) {
  for (;;) {
    int status = 0;
    pid_t r = waitpid(-1, &status, WNOHANG);
    if (r > 0) {
      if (r == program) {
        programEnded = true;
        programStatus = status;
      }
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    return !(r < 0 && errno == ECHILD);
  }
}

void CopyOut(int from, int to) {
  char buffer[4096];
  for (;;) {
    ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return;
      done += w;
    }
  }
}

// The program, in the process the watchdog forked: its descriptors are in place.
[[noreturn]] void ExecProgram(const ChildSpec& spec, char* const* argv, int watchdog, int errorPipe) {
  if (errorPipe >= 0) dup2(errorPipe, 2);
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGCHLD}) SetSignal(sig, SIG_DFL);
  if (spec.MaxFileBytes > 0) {
    SetSignal(SIGXFSZ, SIG_DFL);
    rlimit limit{static_cast<rlim_t>(spec.MaxFileBytes), static_cast<rlim_t>(spec.MaxFileBytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Should the watchdog itself be killed, the program goes with it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != watchdog) _exit(127);
  if (!spec.Directory.empty() && chdir(spec.Directory.c_str()) != 0) _exit(126);
  execv(argv[0], argv);
  _exit(127);
}

// Ends the way the program ended, so the door sees the program's own status.
[[noreturn]] void EndAsProgram(int status) {
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  int sig = WIFSIGNALED(status) ? WTERMSIG(status) : SIGKILL;
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  SetSignal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

// The watchdog: the program's parent and the reaper of all it starts. It
// ends with the program, ending what the program left behind, and when the
// door dies first (even by SIGKILL) it kills them all at once. The door's
// own stop signals are sent to the program, never to it.
[[noreturn]] void RunWatchdog(const ChildSpec& spec, char* const* argv, int door, bool relayError) {
  int null = open("/dev/null", O_RDWR);
  int in = spec.Input >= 0 ? spec.Input : null;
  int out = spec.Output >= 0 ? spec.Output : null;
  int err = spec.Error >= 0 ? spec.Error : null;
  // Move the three out of the way first, so dup2 never clobbers one of them.
  int tin = fcntl(in, F_DUPFD, 10), tout = fcntl(out, F_DUPFD, 10), terr = fcntl(err, F_DUPFD, 10);
  dup2(tin, 0);
  dup2(tout, 1);
  dup2(terr, 2);
  for (int fd = 0; fd <= 2; ++fd) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  closefrom(3);

  sigset_t watched;
  sigemptyset(&watched);
  sigaddset(&watched, SIGCHLD);
  sigaddset(&watched, SIGUSR1);
  int signals = signalfd(-1, &watched, SFD_NONBLOCK | SFD_CLOEXEC);
  // Stop signals are for the program, never for the watchdog. Blocked, not
  // ignored: one that reaches the program before it is ready to take it
  // waits for it instead of being lost.
  sigset_t blocked = watched;
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGPIPE}) sigaddset(&blocked, sig);
  sigprocmask(SIG_SETMASK, &blocked, nullptr);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  prctl(PR_SET_PDEATHSIG, SIGUSR1);
  if (getppid() != door) _exit(127);

  int errorPipe[2] = {-1, -1};
  if (relayError && pipe2(errorPipe, O_CLOEXEC) != 0) errorPipe[0] = errorPipe[1] = -1;
  int self = static_cast<int>(getpid());
  pid_t program = fork();
  if (program == 0) ExecProgram(spec, argv, self, errorPipe[1]);
  if (errorPipe[1] >= 0) close(errorPipe[1]);
  if (program < 0) _exit(127);

  bool doorGone = false, ended = false;
  int status = 0;
  int errorIn = errorPipe[0];
  while (ReapEnded(program, ended, status) && !ended && !doorGone) {
    pollfd fds[2] = {{signals, POLLIN, 0}, {errorIn, POLLIN, 0}};
    // Without a signal descriptor, look now and then.
    int ready = poll(fds, errorIn >= 0 ? 2 : 1, signals >= 0 ? -1 : 100);
    if (ready < 0 && errno != EINTR) usleep(100000);
    signalfd_siginfo info;
    while (signals >= 0 && read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      if (info.ssi_signo == SIGUSR1) doorGone = true;
    }
    if (signals < 0 && getppid() != door) doorGone = true;
    if (errorIn >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[4096];
      ssize_t n = read(errorIn, buffer, sizeof buffer);
      if (n > 0) {
        ssize_t ignored = write(2, buffer, static_cast<size_t>(n));
        (void)ignored;
      } else if (n == 0 || errno != EINTR) {
        close(errorIn);
        errorIn = -1;
      }
    }
  }
  if (!doorGone && ReapEnded(program, ended, status)) {
    // What the program left running would fight the door for the line.
    SignalDescendants(getpid(), SIGTERM);
    for (int i = 0; i < 100 && ReapEnded(program, ended, status); ++i) usleep(10000);
  }
  while (ReapEnded(program, ended, status)) {
    SignalDescendants(getpid(), SIGKILL);
    usleep(10000);
  }
  if (errorIn >= 0) {
    fcntl(errorIn, F_SETFL, O_NONBLOCK);
    CopyOut(errorIn, 2);
  }
  if (!ended) _exit(127);
  EndAsProgram(status);
}

bool IsRegularFile(int fd) {
  struct stat st {};
  return fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int StartChild(const ChildSpec& spec) {
  if (spec.Argv.empty()) return -1;
  std::vector<char*> argv;
  for (const std::string& a : spec.Argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Writes to a log that has grown past the file-size limit would fail: the
  // watchdog, which has no limit, passes the program's messages on.
  bool relayError = spec.MaxFileBytes > 0 && IsRegularFile(spec.Error);
  int door = static_cast<int>(getpid());
  // The watchdog starts with them blocked, so the door's own handlers never run in it.
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  pid_t pid = fork();
  if (pid == 0) RunWatchdog(spec, argv.data(), door, relayError);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return pid < 0 ? -1 : pid;
}

bool ChildEnded(int pid, int& status) {
  int raw = 0;
  pid_t r;
  do {
    r = waitpid(pid, &raw, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  status = r < 0 ? -1 : (WIFEXITED(raw) ? WEXITSTATUS(raw) : -1);
  return true;
}

int WaitChild(int pid) {
  int raw = 0;
  pid_t r;
  do {
    r = waitpid(pid, &raw, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return -1;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

void StopChild(int pid) {
  int status = 0;
  for (int i = 0; i < 200; ++i) {
    // Again now and then: a program still starting was not there to be told.
    if (i % 10 == 0) SignalTree(pid, SIGTERM);
    if (ChildEnded(pid, status)) return;
    usleep(10000);
  }
  SignalTree(pid, SIGKILL);
  WaitChild(pid);
}

int WaitChildUnless(int pid, const std::function<bool()>& stop, PollSources sources) {
  int status = -1;
  std::vector<pollfd> fds;
  while (!ChildEnded(pid, status)) {
    if (stop && stop()) {
      StopChild(pid);
      return -1;
    }
    fds.clear();
    PollWith(fds, sources, 20);
  }
  return status;
}

std::optional<uint64_t> ChildReadBytes(int pid) {
  static thread_local int found[kMaxProcesses];
  size_t count = Descendants(pid, found, kMaxProcesses);
  std::optional<uint64_t> total;
  for (size_t i = 0; i < count; ++i) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/io", found[i]);
    FILE* f = std::fopen(path, "r");
    if (!f) continue;
    unsigned long long bytes = 0;
    if (std::fscanf(f, "rchar: %llu", &bytes) == 1) total = total.value_or(0) + bytes;
    std::fclose(f);
  }
  return total;
}

namespace {
constexpr const char* kTransferPrefix = ".zw-transfer-";
// A directory being made, not yet locked: it takes the other name once it is.
constexpr const char* kMakingPrefix = ".zw-making-";

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
}  // namespace

TransferDirectory::TransferDirectory(const std::string& parent) {
  const std::string base = parent.empty() ? std::string(".") : parent;
  for (int attempt = 0; attempt < 10 && Path_.empty(); ++attempt) {
    std::string pattern = base + "/" + kMakingPrefix + "XXXXXX";
    std::vector<char> made(pattern.begin(), pattern.end());
    made.push_back('\0');
    if (!mkdtemp(made.data())) return;
    int fd = open(made.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;  // another node's start-up took it for abandoned
    // Where no lock can be had (some network file systems), the directory
    // is simply never taken for abandoned.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      close(fd);
      continue;
    }
    std::string name = base + "/" + kTransferPrefix + std::string(made.data() + made.size() - 7, 6);
    int renamed = ::renameat2(AT_FDCWD, made.data(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && errno == EINVAL && access(name.c_str(), F_OK) != 0)
      renamed = ::rename(made.data(), name.c_str());
    if (renamed != 0) {
      rmdir(made.data());
      close(fd);
      continue;
    }
    Lock_ = fd;
    Path_ = std::filesystem::absolute(name).lexically_normal();
  }
}

TransferDirectory::~TransferDirectory() { Remove(); }

void TransferDirectory::Remove() {
  if (!Path_.empty()) RemoveTree(Path_);
  Path_.clear();
  if (Lock_ >= 0) close(Lock_);
  Lock_ = -1;
}

int RemoveAbandonedTransferDirectories(const std::string& parent) {
  const std::string base = parent.empty() ? std::string(".") : parent;
  std::error_code error;
  std::vector<std::string> candidates;
  for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
    std::string name = entry.path().filename();
    if (StartsWith(name, kTransferPrefix) || StartsWith(name, kMakingPrefix)) candidates.push_back(name);
  }
  int removed = 0;
  for (const std::string& name : candidates) {
    std::string path = base + "/" + name;
    // Never through a link: only a real directory of the door's is removed.
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && RemoveTree(path)) ++removed;
    close(fd);
  }
  return removed;
}

bool RemoveTree(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
  return !error && !std::filesystem::exists(path, error);
}

TreeCount TreeUse(const std::string& path, uint64_t maxEntries) {
  TreeCount count;
  std::error_code error;
  std::filesystem::recursive_directory_iterator it(path, error), end;
  for (; !error && it != end; it.increment(error)) {
    if (maxEntries > 0 && count.Entries > maxEntries) break;
    ++count.Entries;
    if (it->symlink_status(error).type() == std::filesystem::file_type::regular) {
      uint64_t size = it->file_size(error);
      if (!error) count.Bytes += size;
      error.clear();
    }
  }
  return count;
}

}  // namespace zw::platform
