// The real door over a socket line, driven as a caller would drive it:
//   idle  the processor time the door uses while it waits at the main menu
//   echo  how fast a key typed at an InputLine prompt comes back echoed,
//         side by side with a plain echo loop on the same kind of socket
// Usage: line_bench [--door PATH] [--seconds N] [--keys N] [--fossil]
// (the door defaults to ../zarnword next to this program's folder).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::string door;
  int seconds = 10;
  int keys = 2000;
  bool fossil = false;
};

std::string SelfDirectory() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string p(path, static_cast<size_t>(n));
  return p.substr(0, p.find_last_of('/'));
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// A door directory with a DOOR.SYS caller and one small puzzle.
std::string MakeDoorDirectory(bool fossil) {
  char pattern[] = "/tmp/zw-line-bench-XXXXXX";
  std::string dir = mkdtemp(pattern);
  WriteFile(dir + "/zarnword.cfg", std::string("BBSTYPE DOORSYS\nSTATUS ON\nGUESSES 20\n") + (fossil ? "FOSSIL\n" : ""));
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

struct Door {
  pid_t pid = -1;
  int caller = -1;
  std::string seen;

  void Start(const Options& o, const std::string& dir) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) throw std::runtime_error("socketpair");
    pid = fork();
    if (pid == 0) {
      close(fds[1]);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      if (chdir(dir.c_str()) != 0) _exit(127);
      std::string handle = "/H" + std::to_string(fds[0]);
      execl(o.door.c_str(), o.door.c_str(), "zarnword.cfg", handle.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[0]);
    caller = fds[1];
  }

  void Send(const std::string& bytes) {
    if (write(caller, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("write to the door");
    }
  }

  void WaitFor(const std::string& needle, int timeoutMs = 10000) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (seen.find(needle) == std::string::npos) {
      if (Clock::now() > end) throw std::runtime_error("timed out waiting for " + needle);
      pollfd p{caller, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[65536];
      ssize_t n = read(caller, buf, sizeof buf);
      if (n <= 0) throw std::runtime_error("the door hung up before " + needle);
      seen.append(buf, static_cast<size_t>(n));
    }
    seen.erase(0, seen.find(needle) + needle.size());
  }

  // Processor time the door has used so far, in nanoseconds.
  long long CpuNs() const {
    std::ifstream f("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = 0;
    f >> ns;
    return ns;
  }

  void Stop() {
    if (caller >= 0) close(caller);
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

struct Figures {
  double median, p99, mean;
};

Figures Summarise(std::vector<double> us) {
  std::sort(us.begin(), us.end());
  double sum = 0;
  for (double v : us) sum += v;
  return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 99 / 100)], sum / static_cast<double>(us.size())};
}

// One byte out, the same byte back, `keys` times.
std::vector<double> RoundTrips(int fd, int keys) {
  std::vector<double> us;
  us.reserve(static_cast<size_t>(keys));
  for (int i = 0; i < keys; ++i) {
    char key = static_cast<char>('a' + i % 26), got = 0;
    auto start = Clock::now();
    if (write(fd, &key, 1) != 1) throw std::runtime_error("write");
    do {
      if (read(fd, &got, 1) != 1) throw std::runtime_error("read");
    } while (got != key);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return us;
}

std::vector<double> PlainEchoLoop(int keys) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) throw std::runtime_error("socketpair");
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[1]);
    char c;
    while (read(fds[0], &c, 1) == 1) {
      if (write(fds[0], &c, 1) != 1) break;
    }
    _exit(0);
  }
  close(fds[0]);
  auto us = RoundTrips(fds[1], keys);
  close(fds[1]);
  waitpid(pid, nullptr, 0);
  return us;
}

void Print(const char* what, const Figures& f) {
  std::printf("  %-28s median %8.1f us   p99 %8.1f us   mean %8.1f us\n", what, f.median, f.p99, f.mean);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  o.door = SelfDirectory() + "/../zarnword";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--door" && i + 1 < argc) o.door = argv[++i];
    else if (a == "--seconds" && i + 1 < argc) o.seconds = std::atoi(argv[++i]);
    else if (a == "--keys" && i + 1 < argc) o.keys = std::atoi(argv[++i]);
    else if (a == "--fossil") o.fossil = true;
    else {
      std::fprintf(stderr, "usage: %s [--door PATH] [--seconds N] [--keys N] [--fossil]\n", argv[0]);
      return 2;
    }
  }
  std::string dir = MakeDoorDirectory(o.fossil);
  Door door;
  try {
    door.Start(o, dir);
    door.WaitFor("\x1b[!");
    door.Send("RIPSCRIP015400");
    door.WaitFor("Version 1.40");
    door.Send(" ");
    door.WaitFor("Choice: ");

    long long before = door.CpuNs();
    auto start = Clock::now();
    usleep(static_cast<useconds_t>(o.seconds) * 1000000u);
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = static_cast<double>(door.CpuNs() - before) / 1e9;
    std::printf("%s back end over a telnet socket\n", o.fossil ? "FOSSIL" : "UART");
    std::printf("  waiting at the main menu:    %.3f s of processor in %.1f s = %.3f%% of one core\n", cpu, wall,
                100.0 * cpu / wall);

    door.Send("p");
    door.WaitFor("Choose a Puzzle");
    door.Send("1");
    door.WaitFor("Clue = ");
    door.Send("e");
    door.WaitFor("Your answer: ");
    door.seen.clear();
    Figures echo = Summarise(RoundTrips(door.caller, o.keys));
    Figures plain = Summarise(PlainEchoLoop(o.keys));
    std::printf("  %d keys, each sent and read back:\n", o.keys);
    Print("door at an InputLine prompt", echo);
    Print("plain echo loop", plain);
    std::printf("  door / plain: median %.2fx, p99 %.2fx\n", echo.median / plain.median, echo.p99 / plain.p99);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "line_bench: %s\n", e.what());
    door.Stop();
    std::filesystem::remove_all(dir);
    return 1;
  }
  door.Stop();
  std::filesystem::remove_all(dir);
  return 0;
}
