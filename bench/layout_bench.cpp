// Laying out 30, 60 and 120 words of mixed length on 20 by 20 squares: ten
// lists of common English words for each count, each laid out five times
// (the default 500 tries); per count the words placed, the crossings per
// word (how many others a word crosses, on average), the words made where
// laid words touch (never any), and the median time of a layout.
// Usage: layout_bench [--lists DIR] [--json]
//   --lists DIR  also writes each list to DIR as JSON, for another layout
//                generator to lay out the same words (bench/compare_layout.py)
//   --json       the figures as one JSON object a line
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "puzzle/layout.h"
#include "tests/support/english_words.h"

namespace {

using zw::puzzle::Direction;

std::vector<std::string> List(size_t n, uint64_t seed) {
  const std::vector<std::string>& words = zw::testing::EnglishWords();
  zw::puzzle::LayoutRandom random(seed);
  std::vector<std::string> out;
  while (out.size() < n) {
    const std::string& w = words[random.Below(static_cast<uint32_t>(words.size()))];
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
  }
  return out;
}

// Runs of two or more letters that are no word laid.
int FakeWords(const std::vector<std::string>& answers, const zw::puzzle::Layout& layout) {
  char grid[20][20] = {};
  for (const auto& w : layout.Placed) {
    for (size_t k = 0; k < answers[w.Answer].size(); ++k) {
      auto cell = zw::puzzle::CellOf(w.Column, w.Row, w.Along, static_cast<int>(k));
      grid[cell.Row - 1][cell.Column - 1] = answers[w.Answer][k];
    }
  }
  auto at = [&](int c, int r) { return c >= 1 && r >= 1 && c <= 20 && r <= 20 ? grid[r - 1][c - 1] : '\0'; };
  int fake = 0;
  for (Direction along : {Direction::Across, Direction::Down}) {
    const int dc = along == Direction::Across ? 1 : 0, dr = 1 - dc;
    for (int r = 1; r <= 20; ++r) {
      for (int c = 1; c <= 20; ++c) {
        if (!at(c, r) || at(c - dc, r - dr)) continue;
        int length = 0;
        while (at(c + dc * length, r + dr * length)) ++length;
        if (length < 2) continue;
        bool laid = std::any_of(layout.Placed.begin(), layout.Placed.end(), [&](const auto& w) {
          return w.Along == along && w.Column == c && w.Row == r &&
                 static_cast<int>(answers[w.Answer].size()) == length;
        });
        fake += !laid;
      }
    }
  }
  return fake;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string listsDir;
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--lists" && i + 1 < argc) {
      listsDir = argv[++i];
    } else if (arg == "--json") {
      json = true;
    } else {
      std::fprintf(stderr, "usage: layout_bench [--lists DIR] [--json]\n");
      return 2;
    }
  }
  constexpr int kLists = 10, kRuns = 5;
  if (!json) std::printf("words  placed           crossings/word  fake words  median time\n");
  for (size_t n : {30, 60, 120}) {
    double placed = 0, perWord = 0;
    int fake = 0;
    std::vector<double> times;
    for (int l = 0; l < kLists; ++l) {
      std::vector<std::string> answers = List(n, 1000 * n + static_cast<size_t>(l));
      if (!listsDir.empty()) {
        std::ofstream out(listsDir + "/words-" + std::to_string(n) + "-" + std::to_string(l) + ".json");
        out << "[";
        for (size_t i = 0; i < answers.size(); ++i) out << (i ? "," : "") << "\"" << answers[i] << "\"";
        out << "]\n";
      }
      zw::puzzle::LayoutRequest request;
      request.Answers = answers;
      request.Seed = static_cast<uint64_t>(l);
      zw::puzzle::Layout layout;
      for (int run = 0; run < kRuns; ++run) {
        auto start = std::chrono::steady_clock::now();
        layout = zw::puzzle::LayOut(request);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
      placed += static_cast<double>(layout.Placed.size());
      perWord += layout.Placed.empty() ? 0 : 2.0 * layout.Crossings / static_cast<double>(layout.Placed.size());
      fake += FakeWords(answers, layout);
    }
    placed /= kLists;
    perWord /= kLists;
    if (json) {
      std::printf(
          "{\"words\": %zu, \"placed\": %.1f, \"crossings_per_word\": %.2f, \"fake_words\": %d, "
          "\"fits\": %d, \"median_ms\": %.2f}\n",
          n, placed, perWord, fake, kLists, Median(times));
    } else {
      std::printf("%5zu  %5.1f (%5.1f%%)  %14.2f  %10d  %8.2f ms\n", n, placed, 100 * placed / static_cast<double>(n),
                  perWord, fake, Median(times));
    }
  }
  return 0;
}
