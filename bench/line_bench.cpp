// The real door over a socket line, driven as a caller would drive it:
//   idle  the processor time the door uses while it waits at the main menu
//   echo  how fast a key typed at an InputLine prompt comes back echoed,
//         side by side with a plain echo loop on the same kind of socket,
//         and again while a watcher on the node's socket reads nothing
// Usage: line_bench [--door PATH] [--seconds N] [--keys N] [--fossil]
// (the door defaults to ../zarnword next to this program's folder).
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/door_process.h"

namespace {

using bench::Clock;

struct Options {
  std::string Door;
  int Seconds = 10;
  int Keys = 2000;
  bool Fossil = false;
};

struct Figures {
  double Median, P99, Mean;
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
  std::printf("  %-28s median %8.1f us   p99 %8.1f us   mean %8.1f us\n", what, f.Median, f.P99, f.Mean);
}

// A watcher on the node's socket that never reads a byte: what it is sent
// piles up in its socket, then in the door's bounded buffer for it. -1 when
// the door publishes no socket.
int StalledWatcher(const std::string& dir) {
  std::string path = dir + "/.zarnword-nodes/node1.sock";
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int small = 4096;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_un sun{};
  sun.sun_family = AF_UNIX;
  std::snprintf(sun.sun_path, sizeof sun.sun_path, "%s", path.c_str());
  for (int tries = 0; tries < 20; ++tries) {
    if (connect(fd, reinterpret_cast<sockaddr*>(&sun), sizeof sun) == 0) return fd;
    usleep(50000);
  }
  close(fd);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  o.Door = bench::SelfDirectory() + "/../zarnword";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--door" && i + 1 < argc) o.Door = argv[++i];
    else if (a == "--seconds" && i + 1 < argc) o.Seconds = std::atoi(argv[++i]);
    else if (a == "--keys" && i + 1 < argc) o.Keys = std::atoi(argv[++i]);
    else if (a == "--fossil") o.Fossil = true;
    else {
      std::fprintf(stderr, "usage: %s [--door PATH] [--seconds N] [--keys N] [--fossil]\n", argv[0]);
      return 2;
    }
  }
  std::string dir = bench::MakeDoorDirectory(o.Fossil ? "FOSSIL\n" : "");
  bench::DoorProcess door;
  int watcher = -1;
  try {
    door.Start(o.Door, dir);
    door.ToMainMenu();

    bench::Usage before = door.Used();
    auto start = Clock::now();
    usleep(static_cast<useconds_t>(o.Seconds) * 1000000u);
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = static_cast<double>(door.Used().CpuNs - before.CpuNs) / 1e9;
    std::printf("%s back end over a telnet socket\n", o.Fossil ? "FOSSIL" : "UART");
    std::printf("  waiting at the main menu:    %.3f s of processor in %.1f s = %.3f%% of one core\n", cpu, wall,
                100.0 * cpu / wall);

    door.Send("p");
    door.WaitFor("Choose a Puzzle");
    door.Send("1");
    door.WaitFor("Clue = ");
    door.Send("e");
    door.WaitFor("Your answer: ");
    door.Seen.clear();
    Figures echo = Summarise(RoundTrips(door.Caller, o.Keys));
    Figures plain = Summarise(PlainEchoLoop(o.Keys));
    std::printf("  %d keys, each sent and read back:\n", o.Keys);
    Print("door at an InputLine prompt", echo);
    Print("plain echo loop", plain);
    std::printf("  door / plain: median %.2fx, p99 %.2fx\n", echo.Median / plain.Median, echo.P99 / plain.P99);

    watcher = StalledWatcher(dir);
    if (watcher < 0) {
      std::printf("  (the door publishes no node socket: no watcher to stall)\n");
    } else {
      // Every key changes the screen; the watcher takes none of them. Each
      // key still has to come back, or RoundTrips fails.
      Figures stalled = Summarise(RoundTrips(door.Caller, o.Keys));
      Print("with a watcher never reading", stalled);
      std::printf("  stalled watcher / none: median %.2fx, p99 %.2fx\n", stalled.Median / echo.Median,
                  stalled.P99 / echo.P99);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "line_bench: %s\n", e.what());
    door.Stop();
    std::filesystem::remove_all(dir);
    return 1;
  }
  if (watcher >= 0) close(watcher);
  door.Stop();
  std::filesystem::remove_all(dir);
  return 0;
}
