// Many nodes quitting the same puzzle at once, through the real door: each
// of N nodes (32 by default) on one door directory has a DOOR32.SYS caller
// on a socket who opens the one puzzle and solves a word of his own; then
// all leave the puzzle at the same moment. Prints how long each node took
// from the key to its chooser page, the record and puzzle saved in between
// under the node lock, and checks that every node's word is solved in the
// file afterwards.
// Usage: nodes_bench [--door PATH] [--nodes N] [--rounds N]
// (the door defaults to ../zarnword next to this program's folder).
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/door_process.h"
#include "puzzle/reader.h"
#include "text/lines.h"

namespace {

using bench::Clock;
using bench::ClueOf;
using bench::Lines;
using bench::WriteFile;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// 50 words across (CAT, five to every other row), one down word on the last.
std::string Puzzle() {
  std::string bar(52, '-');
  std::vector<std::string> lines = {"Fifty words", "20", "20", "The Sysop", bar + " ACROSS"};
  int i = 0;
  for (int row = 1; row <= 19; row += 2) {
    for (int column = 1; column <= 17; column += 4, ++i) {
      lines.insert(lines.end(), {std::to_string(column) + "," + std::to_string(row) + " CAT", ClueOf(i), ""});
    }
  }
  lines.insert(lines.end(), {bar + " DOWN", "17,19 CO", "Company", "", bar + " END"});
  return Lines(lines);
}

std::string MakeDoorDirectory() {
  char pattern[] = "/tmp/zw-nodes-bench-XXXXXX";
  std::string dir = mkdtemp(pattern);
  WriteFile(dir + "/zarnword.cfg", "BBSTYPE DOOR32\nGUESSES 20\n");
  WriteFile(dir + "/ZWPUZZLE.BEN", Puzzle());
  return dir;
}

struct Node : bench::DoorProcess {
  Clock::time_point QuitAt;
  double SavedMs = -1;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
  std::string door = bench::SelfDirectory() + "/../zarnword";
  int count = 32, rounds = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--door") door = argv[i + 1];
    if (a == "--nodes") count = std::clamp(std::atoi(argv[i + 1]), 1, 50);
    if (a == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
  }
  signal(SIGPIPE, SIG_IGN);
  std::printf("%d nodes leave one puzzle at the same moment, %d rounds\n", count, rounds);
  std::vector<double> slowest, all;
  bool everySaved = true;
  for (int round = 0; round < rounds; ++round) {
    std::string dir = MakeDoorDirectory();
    std::vector<Node> nodes(static_cast<size_t>(count));
    try {
      for (int k = 0; k < count; ++k) nodes[static_cast<size_t>(k)].StartNode(door, dir, k + 1);
      for (int k = 0; k < count; ++k) {
        Node& n = nodes[static_cast<size_t>(k)];
        n.WaitFor("\x1b[!");
        n.Send("RIPSCRIP015400");
        n.WaitFor("Version 1.40");
        n.Send(" ");
        n.WaitFor("Choice:");
        n.Send("p");
        n.WaitFor("Puzzle #, (N)ext page");
        n.Send("1" + std::string(static_cast<size_t>(k), '6'));
        n.WaitFor("Clue = " + ClueOf(k));
        n.Send("ecat\r");
        n.WaitFor("Correct!");
        n.WaitFor("\x1b[15;77f");
      }
      for (Node& n : nodes) {
        n.QuitAt = Clock::now();
        n.Send("q");
      }
      auto end = Clock::now() + std::chrono::seconds(30);
      for (size_t left = nodes.size(); left > 0 && Clock::now() < end;) {
        std::vector<pollfd> fds;
        for (Node& n : nodes) fds.push_back({n.Caller, POLLIN, 0});
        poll(fds.data(), fds.size(), 100);
        for (size_t i = 0; i < nodes.size(); ++i) {
          Node& n = nodes[i];
          if (n.SavedMs >= 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
          n.Pump(0);
          if (n.Take("Puzzle #, (N)ext page")) {
            n.SavedMs = std::chrono::duration<double, std::milli>(Clock::now() - n.QuitAt).count();
            --left;
          }
        }
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "round %d: %s\n", round + 1, e.what());
      for (Node& n : nodes) n.Stop();
      return 1;
    }
    double worst = 0;
    for (Node& n : nodes) {
      if (n.SavedMs < 0) everySaved = false;
      worst = std::max(worst, n.SavedMs);
      all.push_back(n.SavedMs);
      n.Stop();
    }
    slowest.push_back(worst);
    std::string text = ReadFile(dir + "/ZWPUZZLE.BEN");
    zw::text::TextLines lines(text);
    zw::puzzle::ReadResult result = zw::puzzle::ParsePuzzle(lines);
    const zw::puzzle::Puzzle& p = result.Puzzle;
    bool read = result.Error == zw::puzzle::PuzzleError::None;
    int solved = 0;
    for (size_t i = 0; read && i < static_cast<size_t>(count); ++i) solved += p.Across.at(i).Solved ? 1 : 0;
    if (solved != count) everySaved = false;
    std::printf("round %d: slowest %.0f ms, %d of %d words in the file\n", round + 1, worst, solved, count);
    std::filesystem::remove_all(dir);
  }
  std::printf("leave to chooser, ms: median %.1f, p90 %.1f, slowest %.1f (median of the rounds' slowest %.1f)\n",
              Percentile(all, 0.5), Percentile(all, 0.9), *std::max_element(slowest.begin(), slowest.end()),
              Percentile(slowest, 0.5));
  std::printf("every save done: %s\n", everySaved ? "yes" : "NO");
  return everySaved ? 0 : 1;
}
