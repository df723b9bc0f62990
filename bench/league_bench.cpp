// What a hub pays to take a flood of score packets: 10,000 of them (100
// members, 100 packets each, 5 players' scores a packet) waiting in the
// secure inbound, taken by one `zarnleague toss` (the real program: each
// packet read, checked, its ed25519 signature verified, merged; the state
// written once; the files removed). Prints the wall time of each run, the
// median, and the peak resident memory of the toss (what wait4 reports).
//   build/bench/league_bench [runs, default 5] [packets, default 10000]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/door_process.h"
#include "league/exchange.h"
#include "league/files.h"
#include "league/operations.h"
#include "platform/os/clock.h"

namespace {

namespace fs = std::filesystem;
using namespace zw::league;

constexpr int kMembers = 100;

SigningKey KeyOf(int n) {
  Seed seed{};
  seed.fill(static_cast<uint8_t>(n));
  seed[1] = static_cast<uint8_t>(n >> 8);
  return KeyFromSeed(seed);
}

const std::string kPuzzle = bench::Lines({"Bench", "3", "3", "The Sysop", std::string(52, '-') + " ACROSS", "1,1 CAT",
                                          "Feline", "", "1,3 EYE", "You see with it", "",
                                          std::string(52, '-') + " DOWN", "1,1 CUE", "Hint for an actor", "", "3,1 TEE",
                                          "Golf peg", "", std::string(52, '-') + " END"});

// A hub directory with every member on its roster and one league puzzle.
std::string MakeHub() {
  char pattern[] = "/tmp/zw-league-bench-XXXXXX";
  std::string dir = mkdtemp(pattern);
  for (const char* d : {"outb", "in"}) fs::create_directory(dir + "/" + d);
  zw::platform::SystemClock clock;
  InitOptions init;
  init.ConfigPath = dir + "/league.cfg";
  init.Config.Name = "Bench Cup";
  init.Config.Own = init.Config.Hub = {21, 1, 1, 0};
  init.Config.Board = "Hub";
  init.Config.Outbound = dir + "/outb";
  init.Config.Inbound = dir + "/in";
  init.Config.DefaultZone = 21;
  if (InitBoard(init).Code != 0) std::abort();
  Report load;
  Board board = *LoadBoard(init.ConfigPath, load);
  for (int m = 0; m < kMembers; ++m) {
    RosterAdd(board, clock, "21:2/" + std::to_string(m + 1), ToHex(KeyOf(m + 1).Public), "Board " + std::to_string(m));
  }
  bench::WriteFile(dir + "/puzzle.txt", kPuzzle);
  if (Publish(board, clock, {dir + "/puzzle.txt"}).Code != 0) std::abort();
  fs::copy_file(dir + "/league.dat", dir + "/league.dat.start");
  return dir;
}

// The packets, made once: each member's scores growing packet by packet.
std::vector<std::pair<std::string, std::string>> MakePackets(int count) {
  std::vector<std::pair<std::string, std::string>> out;
  std::vector<SigningKey> keys;
  for (int m = 0; m < kMembers; ++m) keys.push_back(KeyOf(m + 1));
  for (int i = 0; i < count; ++i) {
    int m = i % kMembers;
    Packet p;
    p.League = "Bench Cup";
    p.From = {21, 2, m + 1, 0};
    p.To = {21, 1, 1, 0};
    p.Sequence = static_cast<uint64_t>(i / kMembers + 1);
    p.Kind = PacketKind::Scores;
    p.BoardName = "Board " + std::to_string(m);
    for (int k = 0; k < 5; ++k) {
      p.Scores.push_back({p.From, "PLAYER NUMBER " + std::to_string((i + k) % 20), 1, static_cast<int64_t>(i % 12),
                          static_cast<int>(i % 4)});
    }
    out.emplace_back(PacketFileName(p.League, p.From, p.To, p.Sequence), FormatPacket(p, keys[static_cast<size_t>(m)]));
  }
  return out;
}

struct Run {
  double Seconds = 0;
  long PeakKb = 0;
};

Run TossOnce(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& packets) {
  fs::copy_file(dir + "/league.dat.start", dir + "/league.dat", fs::copy_options::overwrite_existing);
  for (const auto& [name, bytes] : packets) bench::WriteFile(dir + "/in/" + name, bytes);
  std::string program = bench::SelfDirectory() + "/../zarnleague";
  std::string config = dir + "/league.cfg";
  std::fflush(stdout);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    freopen("/dev/null", "w", stdout);
    execl(program.c_str(), program.c_str(), "--config", config.c_str(), "toss", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Run r;
  r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.PeakKb = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "zarnleague toss failed (%d)\n", status);
    std::exit(1);
  }
  if (!fs::is_empty(dir + "/in")) {
    std::fprintf(stderr, "packets were left in the inbound\n");
    std::exit(1);
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  int count = argc > 2 ? std::atoi(argv[2]) : 10000;
  std::string dir = MakeHub();
  auto packets = MakePackets(count);
  std::vector<double> times;
  long peak = 0;
  for (int i = 0; i < runs; ++i) {
    Run r = TossOnce(dir, packets);
    times.push_back(r.Seconds);
    peak = std::max(peak, r.PeakKb);
    std::printf("run %d: %d packets taken in %.3f s, peak memory %ld KiB\n", i + 1, count, r.Seconds, r.PeakKb);
  }
  std::sort(times.begin(), times.end());
  std::printf("median %.3f s for %d score packets (%.1f us a packet), peak memory %ld KiB\n", times[times.size() / 2],
              count, times[times.size() / 2] * 1e6 / count, peak);
  fs::remove_all(dir);
  return 0;
}
