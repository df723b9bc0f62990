/*
 * Starts child programs, waits for them and stops them together with their descendants, and makes
 * and removes temporary transfer directories. A pid from StartChild goes to one of the waiting
 * functions, which reap it; after that the pid must not be used again. Exit codes come back as
 * they are, and -1 stands for a child ended by a signal or a failed wait.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zw::platform {

int StartChild(const ChildSpec& spec) {
  if (spec.argv.empty()) return -1;
  // Built before the fork, because allocating memory is not async-signal-safe. The pointers borrow
  // the strings in spec.
  std::vector<char*> argv;
  for (const std::string& a : spec.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid != 0) return pid < 0 ? -1 : pid;
  // The child: only async-signal-safe calls from here on.
  int null = open("/dev/null", O_RDWR);
  int in = spec.input >= 0 ? spec.input : null;
  int out = spec.output >= 0 ? spec.output : null;
  int err = spec.error >= 0 ? spec.error : null;
  // Move the three out of the way first, so dup2 never clobbers one of them.
  int tin = fcntl(in, F_DUPFD, 10), tout = fcntl(out, F_DUPFD, 10), terr = fcntl(err, F_DUPFD, 10);
  dup2(tin, 0);
  dup2(tout, 1);
  dup2(terr, 2);
  // Non-blocking mode belongs to the open file description, so the duplicates still have it from
  // the caller's descriptors.
  for (int fd = 0; fd <= 2; ++fd) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Only after the dup2 calls: this also closes the temporary copies at 10 and above.
  closefrom(3);
  // Ignored signals stay ignored across execv, so the defaults are put back.
  signal(SIGPIPE, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  if (!spec.directory.empty() && chdir(spec.directory.c_str()) != 0) _exit(126);
  execv(argv[0], argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from the
  // parent.
  _exit(127);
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

namespace {

// The processes below pid, found through each process's parent in /proc.
std::vector<int> Descendants(int pid) {
  std::vector<std::pair<int, int>> parents;  // (process, parent)
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    FILE* f = fopen(("/proc/" + name + "/stat").c_str(), "r");
    if (!f) continue;
    char line[512];
    size_t n = fread(line, 1, sizeof line - 1, f);
    fclose(f);
    line[n] = 0;
    // pid (comm) state ppid: the name may hold blanks and brackets.
    const char* close = strrchr(line, ')');
    int ppid = 0;
    char state = 0;
    // Starting after the last bracket, "12 (a) b) S 7" gives state S and parent 7.
    if (close && sscanf(close + 1, " %c %d", &state, &ppid) == 2) parents.emplace_back(std::stoi(name), ppid);
  }
  std::vector<int> found{pid};
  // The list grows while it is walked, hence the index: from 10, the pairs (20, 10) and (30, 20)
  // add 20, then 30.
  for (size_t i = 0; i < found.size(); ++i) {
    for (const auto& [process, parent] : parents) {
      if (parent == found[i]) found.push_back(process);
    }
  }
  found.erase(found.begin());
  return found;
}

void SignalTree(int pid, int sig) {
  // The whole list is gathered before the first signal, since children of a dead process get a new
  // parent and could no longer be traced.
  for (int p : Descendants(pid)) kill(p, sig);
  kill(pid, sig);
}

}  // namespace

void StopChild(int pid) {
  int status = 0;
  SignalTree(pid, SIGTERM);
  // Up to 200 waits of 10 ms, about two seconds, before the kill.
  for (int i = 0; i < 200; ++i) {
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

std::string MakeTransferDirectory(const std::string& parent) {
  std::string pattern = (parent.empty() ? std::string(".") : parent) + "/.zw-transfer-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated buffer.
  if (!mkdtemp(buffer.data())) return "";
  return std::filesystem::absolute(buffer.data()).lexically_normal();
}

bool RemoveTree(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
  // A path that was already absent counts as removed.
  return !error && !std::filesystem::exists(path, error);
}

}  // namespace zw::platform
