// What a node costs while its caller sits at the main menu: how often the
// kernel wakes it and how much processor it takes, beside a process that
// only sleeps, measured over the same seconds from the kernel's own counts
// (/proc/PID/status and /proc/PID/schedstat).
// Usage: idle_bench [--door PATH] [--seconds N] [--watcher | --flood]
// (--watcher: with a watcher on the node's socket that reads everything;
// --flood: with one that takes the keyboard and sends keys, ones the menu
// ignores, as fast as the node takes them, reading everything too).
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "bench/door_process.h"
#include "platform/nodes/node_protocol.h"

namespace {

using bench::Clock;

void Print(const char* what, const bench::Usage& from, const bench::Usage& to, double seconds) {
  double wakeups = static_cast<double>(to.Wakeups - from.Wakeups) / seconds;
  double cpu = 100.0 * static_cast<double>(to.CpuNs - from.CpuNs) / 1e9 / seconds;
  std::printf("  %-22s %7.2f wake-ups a second   %.4f%% of one core\n", what, wakeups, cpu);
}

// Reads whatever the node sends, on a thread of its own, until told to stop.
struct ReadingWatcher {
  int Fd = -1;
  std::atomic<bool> Stop{false};
  std::thread Thread;
  std::thread Flooder;  // with StartFlood only
  bool Start(const std::string& path) {
    Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un sun{};
    sun.sun_family = AF_UNIX;
    std::snprintf(sun.sun_path, sizeof sun.sun_path, "%s", path.c_str());
    if (connect(Fd, reinterpret_cast<sockaddr*>(&sun), sizeof sun) != 0) return false;
    Thread = std::thread([this] {
      char buf[65536];
      while (!Stop) {
        pollfd p{Fd, POLLIN, 0};
        if (poll(&p, 1, 100) > 0 && read(Fd, buf, sizeof buf) <= 0) return;
      }
    });
    return true;
  }
  // Takes the keyboard, then floods it.
  bool StartFlood(const std::string& path) {
    if (!Start(path)) return false;
    std::string take = zw::platform::EncodeMessage(zw::platform::message::kTake, {});
    if (write(Fd, take.data(), take.size()) != static_cast<ssize_t>(take.size())) return false;
    Flooder = std::thread([this] {
      std::string keys = zw::platform::EncodeMessage(zw::platform::message::kKeys, std::string(200, 'x'));
      while (!Stop) {
        pollfd p{Fd, POLLOUT, 0};
        if (poll(&p, 1, 100) > 0 && send(Fd, keys.data(), keys.size(), MSG_NOSIGNAL) <= 0) return;
      }
    });
    return true;
  }
  ~ReadingWatcher() {
    Stop = true;
    if (Flooder.joinable()) Flooder.join();
    if (Thread.joinable()) Thread.join();
    if (Fd >= 0) close(Fd);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string program = bench::SelfDirectory() + "/../zarnword";
  int seconds = 20;
  bool watch = false, flood = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--door" && i + 1 < argc) program = argv[++i];
    else if (a == "--seconds" && i + 1 < argc) seconds = std::atoi(argv[++i]);
    else if (a == "--watcher") watch = true;
    else if (a == "--flood") flood = true;
    else {
      std::fprintf(stderr, "usage: %s [--door PATH] [--seconds N] [--watcher | --flood]\n", argv[0]);
      return 2;
    }
  }
  std::string dir = bench::MakeDoorDirectory();
  bench::DoorProcess door;
  pid_t sleeper = -1;
  int code = 0;
  try {
    door.Start(program, dir);
    door.ToMainMenu();
    ReadingWatcher watcher;
    const std::string socket = dir + "/.zarnword-nodes/node1.sock";
    if ((watch && !watcher.Start(socket)) || (flood && !watcher.StartFlood(socket))) {
      throw std::runtime_error("the door publishes no node socket");
    }
    sleeper = fork();
    if (sleeper == 0) {
      for (;;) pause();
    }
    usleep(200000);  // both settled: the menu drawn, the sleeper asleep
    bench::Usage doorFrom = door.Used(), sleeperFrom = bench::UsageOf(sleeper);
    auto start = Clock::now();
    usleep(static_cast<useconds_t>(seconds) * 1000000u);
    bench::Usage doorTo = door.Used(), sleeperTo = bench::UsageOf(sleeper);
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("waiting at the main menu for %.1f s%s:\n", wall,
                flood   ? ", one watcher flooding its keyboard"
                : watch ? ", one watcher reading"
                        : "");
    Print("the node", doorFrom, doorTo, wall);
    Print("a process that sleeps", sleeperFrom, sleeperTo, wall);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "idle_bench: %s\n", e.what());
    code = 1;
  }
  if (sleeper > 0) {
    kill(sleeper, SIGKILL);
    waitpid(sleeper, nullptr, 0);
  }
  door.Stop();
  std::filesystem::remove_all(dir);
  return code;
}
