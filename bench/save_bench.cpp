// What a save costs when a caller leaves a puzzle, side by side:
//   AsBefore      the puzzle written to a temporary file and renamed over
//                 the old one, the record written at its place: no lock,
//                 nothing flushed to the disk
//   LockedDurable the same under the node lock, merged into the files as
//                 they are on disk, each flushed (fsync) before it counts
// in the directory the benchmark runs in (TMPDIR's file system: /tmp), over
// a puzzle of 50 words and a record file of 1,000 callers.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include <optional>

#include "game/game.h"
#include "game/players.h"
#include "game/progress.h"
#include "game/puzzle_file.h"
#include "game/shared_files.h"
#include "platform/os/dosfs.h"
#include "puzzle/codec.h"
#include "tests/support/game_fixture.h"

namespace {

using zw::testing::GameFixture;

std::string Puzzle() {
  std::string bar(52, '-');
  std::string out = "Fifty words\r\n20\r\n20\r\nThe Sysop\r\n" + bar + " ACROSS\r\n";
  for (int row = 1; row <= 19; row += 2) {
    for (int column = 1; column <= 17; column += 4) {
      out += std::to_string(column) + "," + std::to_string(row) + " CAT\r\nA clue of some length for the word\r\n\r\n";
    }
  }
  return out + bar + " DOWN\r\n17,19 CO\r\nCompany\r\n\r\n" + bar + " END\r\n";
}

// A caller with 1,000 others before him, on a puzzle with one word solved.
zw::game::LoadedPuzzle SetUp(GameFixture& f) {
  {
    zw::platform::RecordFile file;
    file.OpenOrCreate("Zarnword.Usr");
    for (int i = 0; i < 1000; ++i) {
      zw::game::PlayerRecord r;
      r.Name = "CALLER " + std::to_string(i);
      auto bytes = zw::game::EncodePlayerRecord(r);
      ::pwrite(file.fd(), bytes.data(), bytes.size(), static_cast<off_t>(i) * bytes.size());
    }
  }
  f.Game.Settings.GuessLimit = 20;
  zw::game::OpenPlayerRecord(f.Game);
  zw::testing::WriteFile("ZWPUZZLE.BEN", Puzzle());
  std::optional<zw::game::LoadedPuzzle> visit = zw::game::ReadPuzzleFile(f.Game, "ZWPUZZLE.BEN");
  if (!visit) std::abort();
  visit->Puzzle.Across.at(7).Solved = true;
  f.Game.CurrentPlayer.Points += 3;
  return *visit;
}

// The save as it was before nodes locked and merged.
void SaveAsBefore(GameFixture& f, const zw::game::LoadedPuzzle& visit) {
  const std::string text = zw::puzzle::FormatPuzzle(visit.Puzzle);
  int fd = ::open(".zw-bench.tmp", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
  ::close(fd);
  ::rename(".zw-bench.tmp", "ZWPUZZLE.BEN");
  zw::platform::RecordFile file;
  file.Open(zw::game::PlayerFileName(), true);
  auto bytes = zw::game::EncodePlayerRecord(f.Game.CurrentPlayer);
  std::vector<uint8_t> all(static_cast<size_t>(file.Size()));
  file.ReadAt(0, all.data(), all.size());
  for (size_t at = 0; at + bytes.size() <= all.size(); at += bytes.size()) {
    if (zw::game::RecordName(all.data() + at) == f.Game.CurrentPlayer.Name) {
      ::pwrite(file.fd(), bytes.data(), bytes.size(), static_cast<off_t>(at));
      break;
    }
  }
}

void BM_LeavePuzzleAsBefore(benchmark::State& state) {
  GameFixture f;
  const zw::game::LoadedPuzzle visit = SetUp(f);
  for (auto _ : state) SaveAsBefore(f, visit);
}
BENCHMARK(BM_LeavePuzzleAsBefore)->Unit(benchmark::kMicrosecond);

void BM_LeavePuzzleLockedDurable(benchmark::State& state) {
  GameFixture f;
  const zw::game::LoadedPuzzle visit = SetUp(f);
  for (auto _ : state) {
    zw::platform::NodeLockHold hold(f.Game.FilesLock, zw::game::kLockWaitMs);
    zw::game::StorePlayerRecord(f.Game);
    if (zw::game::MergeProgress(f.Game, visit, "ZWPUZZLE.BEN") != zw::game::SaveResult::Saved) {
      state.SkipWithError("not saved");
    }
  }
}
BENCHMARK(BM_LeavePuzzleLockedDurable)->Unit(benchmark::kMicrosecond);

// The lock alone: taken and let go, nobody else waiting.
void BM_NodeLockAlone(benchmark::State& state) {
  GameFixture f;
  for (auto _ : state) zw::platform::NodeLockHold hold(f.Game.FilesLock, zw::game::kLockWaitMs);
}
BENCHMARK(BM_NodeLockAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
