// The door as a door server runs it: N real doors in one door directory,
// each a DOOR32.SYS caller on a socket line of its own, every door pinned to
// the same two processors (this program runs on the others when there are
// any). Prints, from the kernel's own counts:
//   - the processor time of all nodes while every caller sits at the main menu;
//   - the proportional memory (Pss) a node, from /proc/PID/smaps_rollup;
//   - the processor time of all nodes while every caller but one redraws his
//     play screen once a second (leaves it with Q and opens it again, the
//     callers spread over the second);
//   - the echo of that one caller, at the play screen's answer prompt: median
//     and 99th percentile from a key to its echo, alone before the others
//     start and again under the load.
// The door directory goes on /dev/shm when there is one, so the saves on
// leaving a puzzle cost the door's processor time and not a disk's.
// Usage: server_bench [--door PATH] [--nodes N] [--seconds S] [--cpus A,B] [--fossil]
#include <sched.h>
#include <sys/epoll.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/door_process.h"

namespace {

using bench::Clock;
using bench::ClueOf;
using bench::Lines;
using bench::WriteFile;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int kEchoes = 300;

// A 15 by 15 grid with a word across on every other row and a word down on
// every other column, so the play screen is drawn with open cells, frames and
// the options beside them, as a crossword's is.
std::string Puzzle() {
  std::string bar(52, '-');
  std::vector<std::string> lines = {"Door server", "15", "15", "The Sysop", bar + " ACROSS"};
  int i = 0;
  std::string word(15, 'A');
  for (int row = 1; row <= 15; row += 2, ++i) {
    lines.insert(lines.end(), {"1," + std::to_string(row) + " " + word, ClueOf(i), ""});
  }
  lines.push_back(bar + " DOWN");
  for (int column = 1; column <= 15; column += 2, ++i) {
    lines.insert(lines.end(), {std::to_string(column) + ",1 " + word, ClueOf(i), ""});
  }
  lines.push_back(bar + " END");
  return Lines(lines);
}

std::string MakeDoorDirectory(bool fossil) {
  std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/zw-server-bench-XXXXXX";
  std::string dir = mkdtemp(pattern.data());
  WriteFile(dir + "/zarnword.cfg", std::string("BBSTYPE DOOR32\nGUESSES 20\n") + (fossil ? "FOSSIL\n" : ""));
  WriteFile(dir + "/ZWPUZZLE.SRV", Puzzle());
  return dir;
}

enum class Step { Rip, Title, Menu, AtMenu, Chooser, Play, InPlay, Prompt, AtPrompt, Gone };

struct Node : bench::DoorProcess {
  Step At = Step::Rip;
  std::string Tail;  // what came since the last marker, its end only
  long long Bytes = 0;
  long long RedrawFrom = -1;  // Bytes when this redraw began
  long long Redraws = 0, RedrawBytes = 0;

  // Reads what is there without waiting; false once the door has hung up.
  bool ReadNow() {
    char buf[65536];
    for (;;) {
      ssize_t n = recv(Caller, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) {
        Bytes += n;
        Tail.append(buf, static_cast<size_t>(n));
        if (Tail.size() > 8192) Tail.erase(0, Tail.size() - 256);
        continue;
      }
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
  }

  bool Saw(const std::string& marker) {
    size_t at = Tail.find(marker);
    if (at == std::string::npos) return false;
    Tail.erase(0, at + marker.size());
    return true;
  }

  // Moves on through the call as far as what came allows.
  void Advance() {
    for (;;) {
      Step was = At;
      switch (At) {
        case Step::Rip:
          if (Saw("\x1b[!")) Send("RIPSCRIP015400"), At = Step::Title;
          break;
        case Step::Title:
          if (Saw("Version 1.40")) Send(" "), At = Step::Menu;
          break;
        case Step::Menu:
          if (Saw("Choice: ")) At = Step::AtMenu;
          break;
        case Step::Chooser:
          if (Saw("Puzzle #, (N)ext page")) Send("1"), At = Step::Play;
          break;
        case Step::Play:
          if (Saw("Clue = " + ClueOf(0))) {
            At = Step::InPlay;
            if (RedrawFrom >= 0) ++Redraws, RedrawBytes += Bytes - RedrawFrom;
            RedrawFrom = -1;
          }
          break;
        case Step::Prompt:
          if (Saw("Your answer: ")) At = Step::AtPrompt;
          break;
        default: break;
      }
      if (At == was) return;
    }
  }
};

struct Farm {
  std::vector<Node> Nodes;
  int Epoll = epoll_create1(EPOLL_CLOEXEC);

  ~Farm() {
    for (Node& n : Nodes) n.Stop();
    close(Epoll);
  }

  void Watch(size_t index) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u64 = index;
    epoll_ctl(Epoll, EPOLL_CTL_ADD, Nodes[index].Caller, &e);
  }

  // Reads every node that has something, waiting at most `ms` for the first.
  void Serve(int ms) {
    epoll_event events[256];
    int n = epoll_wait(Epoll, events, 256, ms);
    for (int i = 0; i < n; ++i) {
      Node& node = Nodes[events[i].data.u64];
      if (node.At == Step::Gone) continue;
      if (!node.ReadNow()) {
        node.At = Step::Gone;
        epoll_ctl(Epoll, EPOLL_CTL_DEL, node.Caller, nullptr);
        continue;
      }
      node.Advance();
    }
  }

  // Serves the nodes until every one of [first, end) is at `step`.
  void ServeUntil(size_t first, size_t last, Step step, int timeoutSeconds) {
    auto end = Clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
      size_t ready = 0, gone = 0;
      for (size_t i = first; i < last; ++i) {
        ready += Nodes[i].At == step;
        gone += Nodes[i].At == Step::Gone;
      }
      if (gone) throw std::runtime_error(std::to_string(gone) + " doors hung up");
      if (ready == last - first) return;
      if (Clock::now() > end) {
        throw std::runtime_error(std::to_string(last - first - ready) + " doors did not get there in time");
      }
      Serve(50);
    }
  }

  long long CpuNs(size_t first) const {
    long long sum = 0;
    for (size_t i = first; i < Nodes.size(); ++i) sum += Nodes[i].Used().CpuNs;
    return sum;
  }
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

long PssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
  }
  return 0;
}

// The probe's echo: a letter and then a rub-out at its answer prompt, each
// timed from the key to what it brings back, while the farm is served.
std::vector<double> Echoes(Farm& farm, int samples, const std::function<void(Clock::time_point)>& between) {
  Node& probe = farm.Nodes[0];
  std::vector<double> ms;
  for (int i = 0; i < samples; ++i) {
    bool letter = i % 2 == 0;
    probe.Tail.clear();
    auto sent = Clock::now();
    probe.Send(letter ? "a" : "\b");
    const std::string echo = letter ? "a" : "\b \b";
    while (!probe.Saw(echo)) {
      if (Clock::now() - sent > std::chrono::seconds(10)) throw std::runtime_error("no echo in 10 seconds");
      pollfd p{probe.Caller, POLLIN, 0};
      if (poll(&p, 1, 1) > 0 && !probe.ReadNow()) throw std::runtime_error("the probe's door hung up");
      farm.Serve(0);
    }
    ms.push_back(Ms(Clock::now() - sent).count());
    // Keys as a caller types them, 10 to 20 ms apart, not in a burst.
    between(Clock::now() + std::chrono::milliseconds(10 + i % 11));
  }
  return ms;
}

void RaiseLimit(int resource, rlim_t wanted) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0) return;
  limit.rlim_cur = std::min(std::max(limit.rlim_cur, wanted), limit.rlim_max);
  setrlimit(resource, &limit);
}

// The processors the doors run on, and the rest for this program.
void ChooseCpus(std::vector<int>& doors, std::vector<int>& mine) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  std::vector<int> all;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (CPU_ISSET(c, &allowed)) all.push_back(c);
  }
  if (doors.empty()) doors.assign(all.end() - std::min<ptrdiff_t>(2, static_cast<ptrdiff_t>(all.size())), all.end());
  for (int c : all) {
    if (std::find(doors.begin(), doors.end(), c) == doors.end()) mine.push_back(c);
  }
  if (mine.empty()) mine = doors;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int c : mine) CPU_SET(c, &set);
  sched_setaffinity(0, sizeof set, &set);
}

}  // namespace

int main(int argc, char** argv) {
  std::string door = bench::SelfDirectory() + "/../zarnword";
  int count = 100, seconds = 10;
  bool fossil = false;
  std::vector<int> cpus;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string value = i + 1 < argc ? argv[i + 1] : "";
    if (a == "--fossil") {
      fossil = true;
      continue;
    }
    if (a == "--door") door = value;
    if (a == "--nodes") count = std::clamp(std::atoi(value.c_str()), 2, 5000);
    if (a == "--seconds") seconds = std::max(2, std::atoi(value.c_str()));
    if (a == "--cpus") {
      for (size_t at = 0; at < value.size();) {
        cpus.push_back(std::atoi(value.c_str() + at));
        at = value.find(',', at);
        at = at == std::string::npos ? value.size() : at + 1;
      }
    }
    ++i;
  }
  signal(SIGPIPE, SIG_IGN);
  setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is known
  // Each node takes a socket here and a process; the door its own few descriptors.
  RaiseLimit(RLIMIT_NOFILE, static_cast<rlim_t>(count) + 64);
  RaiseLimit(RLIMIT_NPROC, static_cast<rlim_t>(count) + 256);
  std::vector<int> mine;
  ChooseCpus(cpus, mine);
  std::string cpuList;
  for (int c : cpus) cpuList += (cpuList.empty() ? "" : ",") + std::to_string(c);
  std::string dir = MakeDoorDirectory(fossil);
  std::printf("%d doors (%s driver) on processors %s, %d s a phase, door directory %s\n", count,
              fossil ? "FOSSIL" : "UART", cpuList.c_str(), seconds, dir.c_str());
  int status = 0;
  try {
    Farm farm;
    farm.Nodes.resize(static_cast<size_t>(count));
    auto startNode = [&](size_t k) {
      farm.Nodes[k].Cpus = cpus;
      farm.Nodes[k].StartNode(door, dir, static_cast<int>(k) + 1);
      farm.Watch(k);
    };
    // The probe alone first: to its answer prompt, then its echo.
    startNode(0);
    farm.ServeUntil(0, 1, Step::AtMenu, 30);
    Node& probe = farm.Nodes[0];
    probe.Send("p");
    probe.At = Step::Chooser;
    farm.ServeUntil(0, 1, Step::InPlay, 30);
    probe.Send("e");
    probe.At = Step::Prompt;
    farm.ServeUntil(0, 1, Step::AtPrompt, 30);
    std::vector<double> alone = Echoes(farm, kEchoes, [&](Clock::time_point until) {
      while (Clock::now() < until) farm.Serve(1);
    });

    auto started = Clock::now();
    for (size_t k = 1; k < farm.Nodes.size(); ++k) {
      startNode(k);
      if (k % 50 == 0) farm.Serve(0);
    }
    farm.ServeUntil(1, farm.Nodes.size(), Step::AtMenu, 120 + count / 10);
    std::printf("  all at the main menu after %.1f s\n", Ms(Clock::now() - started).count() / 1000);

    // Settled first: the menu's last screen and the first status ticks behind.
    auto settle = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < settle) farm.Serve(100);
    long long idleFrom = farm.CpuNs(0);
    auto idleStart = Clock::now();
    auto idleEnd = idleStart + std::chrono::seconds(seconds);
    while (Clock::now() < idleEnd) farm.Serve(100);
    double idleSeconds = Ms(Clock::now() - idleStart).count() / 1000;
    double idle = static_cast<double>(farm.CpuNs(0) - idleFrom) / 1e9 / idleSeconds;
    long pss = 0;
    for (Node& n : farm.Nodes) pss += PssKb(n.Pid);
    std::printf("  idle at the main menu: %.2f%% of one core in all (%.4f%% a node)\n", 100 * idle, 100 * idle / count);
    std::printf("  proportional memory: %.2f MB a node, %.0f MB in all\n", static_cast<double>(pss) / 1024 / count,
                static_cast<double>(pss) / 1024);

    for (size_t k = 1; k < farm.Nodes.size(); ++k) {
      farm.Nodes[k].Send("p");
      farm.Nodes[k].At = Step::Chooser;
      if (k % 50 == 0) farm.Serve(0);
    }
    farm.ServeUntil(1, farm.Nodes.size(), Step::InPlay, 120 + count / 10);

    // Each of the others leaves the play screen and opens it again once a
    // second, at his own moment of it.
    const size_t others = farm.Nodes.size() - 1;
    auto slot = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / others;
    auto loadStart = Clock::now();
    size_t next = 0;
    long long cycles = 0, late = 0;
    auto due = loadStart;
    std::function<void(Clock::time_point)> drive = [&](Clock::time_point until) {
      while (Clock::now() < until) {
        while (due <= Clock::now()) {
          Node& n = farm.Nodes[1 + next];
          if (n.At == Step::InPlay) {
            n.RedrawFrom = n.Bytes;
            n.Send("q");
            n.At = Step::Chooser;
            ++cycles;
          } else {
            ++late;
          }
          next = (next + 1) % others;
          due += slot;
        }
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
        farm.Serve(static_cast<int>(std::clamp<long long>(wait, 0, 10)));
      }
    };
    // A second to get every caller going, then the measured seconds.
    drive(loadStart + std::chrono::seconds(1));
    long long loadFrom = farm.CpuNs(1), cyclesFrom = cycles, lateFrom = late;
    auto measured = Clock::now();
    drive(measured + std::chrono::seconds(seconds));
    double loadSeconds = Ms(Clock::now() - measured).count() / 1000;
    double load = static_cast<double>(farm.CpuNs(1) - loadFrom) / 1e9 / loadSeconds;
    long long redraws = 0, bytes = 0;
    for (Node& n : farm.Nodes) redraws += n.Redraws, bytes += n.RedrawBytes;
    long long done = cycles - cyclesFrom;
    std::printf(
        "  %zu callers redrawing once a second: %.1f%% of one core in all, %.0f us a redraw, %.0f bytes a "
        "redraw (%lld redraws, %lld late)\n",
        others, 100 * load, load * loadSeconds * 1e6 / static_cast<double>(std::max(1LL, done)),
        static_cast<double>(bytes) / static_cast<double>(std::max(1LL, redraws)), done, late - lateFrom);

    // The probe's echo with the others still at it.
    std::vector<double> loaded = Echoes(farm, kEchoes, drive);
    std::printf("  echo, ms: alone median %.2f p99 %.2f; under the load median %.2f p99 %.2f\n", Percentile(alone, 0.5),
                Percentile(alone, 0.99), Percentile(loaded, 0.5), Percentile(loaded, 0.99));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "server_bench: %s\n", e.what());
    status = 1;
  }
  std::filesystem::remove_all(dir);
  return status;
}
