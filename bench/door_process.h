// The real door as a process for the benchmarks: a scratch door directory
// with a DOOR.SYS caller, the door started headless on a socket line, and
// what the kernel counts of its processor time and wake-ups.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline std::string SelfDirectory() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string p(path, static_cast<size_t>(n));
  return p.substr(0, p.find_last_of('/'));
}

inline void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

inline std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// "Clue 07": the clue of the benchmarks' puzzles' word i.
inline std::string ClueOf(int i) {
  char clue[16];
  std::snprintf(clue, sizeof clue, "Clue %02d", i);
  return clue;
}

// A door directory with a DOOR.SYS caller and one small puzzle.
inline std::string MakeDoorDirectory(const std::string& extraConfig = {}) {
  char pattern[] = "/tmp/zw-bench-XXXXXX";
  std::string dir = mkdtemp(pattern);
  WriteFile(dir + "/zarnword.cfg", "BBSTYPE DOORSYS\nSTATUS ON\nGUESSES 20\n" + extraConfig);
  std::vector<std::string> drop(20);
  drop[0] = "COM1:";
  drop[4] = "38400";
  drop[9] = "BENCH CALLER";
  drop[14] = "50";
  drop[18] = "60";
  drop[19] = "GR";
  WriteFile(dir + "/DOOR.SYS", Lines(drop));
  std::string bar(52, '-');
  WriteFile(dir + "/ZWPUZZLE.BEN", Lines({"Bench", "3", "3", "The Sysop", bar + " ACROSS", "1,1 CAT", "Feline", "",
                                          "1,3 EYE", "You see with it", "", bar + " DOWN", "1,1 CUE",
                                          "Hint for an actor", "", "3,1 TEE", "Golf peg", "", bar + " END"}));
  return dir;
}

// What the kernel has counted for a process.
struct Usage {
  long long CpuNs = 0;    // time on a processor
  long long Wakeups = 0;  // times it blocked and was woken again
};

inline Usage UsageOf(pid_t pid) {
  Usage u;
  std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
  sched >> u.CpuNs;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) u.Wakeups = std::stoll(line.substr(line.find(':') + 1));
  }
  return u;
}

struct DoorProcess {
  pid_t Pid = -1;
  int Caller = -1;
  std::string Seen;
  std::vector<int> Cpus;  // the processors the door may run on; empty: any

  // The caller's end of a new socket line; returns the door's end, which
  // Launch hands to the door.
  int OpenLine() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) throw std::runtime_error("socketpair");
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    Caller = fds[1];
    Line_ = fds[0];
    return Line_;
  }

  // The door in dir, with the configuration file and these switches.
  void Launch(const std::string& program, const std::string& dir, const std::vector<std::string>& switches) {
    std::vector<std::string> args{program, "zarnword.cfg"};
    args.insert(args.end(), switches.begin(), switches.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Pid = fork();
    if (Pid == 0) {
      if (!Cpus.empty()) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int c : Cpus) CPU_SET(c, &set);
        sched_setaffinity(0, sizeof set, &set);
      }
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      if (chdir(dir.c_str()) != 0) _exit(127);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(Line_);
    Line_ = -1;
  }

  // A DOOR32.SYS caller of its own, in a node directory named by /P.
  void StartNode(const std::string& program, const std::string& dir, int number) {
    int line = OpenLine();
    std::string node = dir + "/node" + std::to_string(number);
    std::filesystem::create_directory(node);
    std::string name = "CALLER NUMBER" + std::to_string(number);
    WriteFile(node + "/DOOR32.SYS", Lines({"2", std::to_string(line), "38400", "Bench BBS", "1", name, "CALLER", "50",
                                           "60", "1", std::to_string(number)}));
    Launch(program, dir, {"/P" + node, "/N" + std::to_string(number)});
  }

  // Headless on a socket line named by /H.
  void Start(const std::string& program, const std::string& dir) {
    Launch(program, dir, {"/H" + std::to_string(OpenLine())});
  }

  void Send(const std::string& bytes) {
    if (write(Caller, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("write to the door");
    }
  }

  // Reads what is there; false once the door has hung up.
  bool Pump(int timeoutMs) {
    pollfd p{Caller, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    char buf[65536];
    ssize_t n = read(Caller, buf, sizeof buf);
    if (n <= 0) return false;
    Seen.append(buf, static_cast<size_t>(n));
    return true;
  }

  // Whether needle has come; what came up to its end is then used up.
  bool Take(const std::string& needle) {
    size_t at = Seen.find(needle);
    if (at == std::string::npos) return false;
    Seen.erase(0, at + needle.size());
    return true;
  }

  void WaitFor(const std::string& needle, int timeoutMs = 30000) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!Take(needle)) {
      if (Clock::now() > end) throw std::runtime_error("timed out waiting for " + needle);
      if (!Pump(100)) throw std::runtime_error("the door hung up before " + needle);
    }
  }

  // From the start of the call to the main menu.
  void ToMainMenu() {
    WaitFor("\x1b[!");
    Send("RIPSCRIP015400");
    WaitFor("Version 1.40");
    Send(" ");
    WaitFor("Choice: ");
  }

  Usage Used() const { return UsageOf(Pid); }

  void Stop() {
    if (Caller >= 0) close(Caller);
    Caller = -1;
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    Pid = -1;
  }

 private:
  int Line_ = -1;
};

}  // namespace bench
