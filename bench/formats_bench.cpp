// Importing a sysop's folder of 1,000 Across Lite files of 15 by 15 squares,
// made here from one published file, each read from disk and turned into a
// door puzzle; then the whole sysop command, which also stores each in a
// door directory, on the disk before it gets its name. Peak memory:
// /usr/bin/time -v build/formats_bench.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "formats/puz.h"
#include "maker/import_export.h"
#include "tests/support/temp_dir.h"

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The 1,000 files, made once in the current directory (a TempDir).
std::vector<std::string> MakePuzFiles(benchmark::State& state) {
  const char* env = std::getenv("ZW_FIXTURES");
  std::filesystem::path fixtures = env && *env ? env : ZW_FIXTURES;
  zw::formats::Outcome<zw::formats::Crossword> model = zw::formats::ReadPuz(ReadBytes(fixtures / "alpha-bits.puz"));
  if (!model.ok()) {
    state.SkipWithError(("no alpha-bits.puz in " + fixtures.string()).c_str());
    return {};
  }
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) {
    zw::formats::Crossword cw = model.Value;
    cw.Title += " " + std::to_string(i);
    cw.Clues[static_cast<size_t>(i) % cw.Clues.size()].Text += " (" + std::to_string(i) + ")";
    names.push_back("puzzle-" + std::to_string(i) + ".puz");
    std::ofstream(names.back(), std::ios::binary) << zw::formats::WritePuz(cw).Value;
  }
  return names;
}

void BM_Import1000PuzFiles(benchmark::State& state) {
  zw::testing::TempDir dir;
  std::vector<std::string> names = MakePuzFiles(state);
  if (names.empty()) return;
  for (auto _ : state) {
    size_t words = 0;
    for (const std::string& name : names) {
      zw::formats::Outcome<zw::puzzle::Puzzle> door = zw::formats::Import(ReadBytes(name));
      if (!door.ok()) state.SkipWithError(door.Refusal.c_str());
      words += door.Value.Across.count() + door.Value.Down.count();
    }
    benchmark::DoNotOptimize(words);
  }
}
BENCHMARK(BM_Import1000PuzFiles)->Unit(benchmark::kMillisecond);

void BM_ImportCommandStores1000PuzFiles(benchmark::State& state) {
  zw::testing::TempDir dir;
  std::vector<std::string> names = MakePuzFiles(state);
  if (names.empty()) return;
  int round = 0;
  for (auto _ : state) {
    std::string door = "door-" + std::to_string(round++);
    std::filesystem::create_directory(door);
    std::vector<std::string> args{"import", "--to", door};
    args.insert(args.end(), names.begin(), names.end());
    zw::maker::CommandOutput out = zw::maker::RunSysopCommand(args);
    if (out.Code != 0) state.SkipWithError(out.Out.c_str());
  }
}
BENCHMARK(BM_ImportCommandStores1000PuzFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
