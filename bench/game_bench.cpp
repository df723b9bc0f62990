// The game's large-directory figures: the chooser over 10,000 puzzle files,
// the high scores over 100,000 player records (55.5 MB) beside cat reading
// the same file, 200 views of them over 20,000 records against one, and
// finding the last of those records at start-up. Run one at a time
// (--benchmark_filter) to read each one's peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "game/chooser.h"
#include "game/game.h"
#include "game/highscores.h"
#include "game/players.h"
#include "tests/support/game_fixture.h"

namespace {

using zw::testing::GameFixture;

std::string PuzzleText(int i) {
  std::string n = std::to_string(i);
  return "Puzzle number " + n + "\r\n3\r\n3\r\nAuthor " + n +
         "\r\n---------------------------------------------------- ACROSS\r\n1,1 CAT\r\nFeline\r\n\r\n"
         "---------------------------------------------------- DOWN\r\n1,1 COW\r\nDairy animal\r\n\r\n"
         "---------------------------------------------------- END\r\n";
}

std::string Extension(int i) {
  std::string e(3, 'A');
  for (int k = 2; k >= 0; --k, i /= 26) e[static_cast<size_t>(k)] = static_cast<char>('A' + i % 26);
  return e;
}

std::string RecordName(int i) { return "CALLER NUMBER " + std::to_string(i); }

// Written a thousand records at a time, as a file copied in would be: the
// page cache then holds it as it holds most files, for cat and the view alike.
void WriteRecords(int count) {
  std::FILE* f = std::fopen("Zarnword.Usr", "wb");
  std::string block;
  for (int i = 0; i < count; ++i) {
    zw::game::PlayerRecord r;
    r.Name = RecordName(i);
    r.Year = 2026;
    r.Month = 12;
    r.Day = 1;
    r.GuessesLeft = 3;
    const int64_t n = i;
    r.CorrectAnswers = static_cast<uint16_t>((n * 7919) % 500);
    r.WrongAnswers = static_cast<uint16_t>((n * 104729) % 300);
    r.Points = static_cast<int32_t>((n * 31) % 100000);
    auto bytes = zw::game::EncodePlayerRecord(r);
    block.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (block.size() >= 1000 * bytes.size() || i + 1 == count) {
      std::fwrite(block.data(), 1, block.size(), f);
      block.clear();
    }
  }
  std::fclose(f);
}

void BM_ChooserLists10000Files(benchmark::State& state) {
  GameFixture f;
  for (int i = 0; i < 10000; ++i) zw::testing::WriteFile("ZWPUZZLE." + Extension(i), PuzzleText(i));
  for (auto _ : state) {
    f.Type("Q");
    zw::game::ChoosePuzzle(f.Game);
    f.Sent();
  }
}
BENCHMARK(BM_ChooserLists10000Files)->Unit(benchmark::kMillisecond);

void BM_ShowHighScores100000Records(benchmark::State& state) {
  GameFixture f;
  WriteRecords(100000);
  for (auto _ : state) {
    f.Game.HighScores.Reset();  // a view in a call that has not read the records yet
    f.Type(" ");
    zw::game::ShowHighScores(f.Game);
    f.Sent();
  }
}
BENCHMARK(BM_ShowHighScores100000Records)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same file read by cat, beside the view above: the view should take at
// most three times as long.
void BM_CatReads100000Records(benchmark::State& state) {
  GameFixture f;
  WriteRecords(100000);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char cat[] = "cat", file[] = "Zarnword.Usr";
  char* argv[] = {cat, file, nullptr};
  for (auto _ : state) {
    pid_t pid = -1;
    int status = 0;
    if (posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid ||
        status != 0) {
      state.SkipWithError("cat failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_CatReads100000Records)->Unit(benchmark::kMillisecond)->UseRealTime();

// A caller pressing V and a key again and again: the views of one call over
// 20,000 records, side by side with the call's first view alone (CPU time).
void BM_ScoreViewsOver20000Records(benchmark::State& state) {
  GameFixture f;
  WriteRecords(20000);
  // A file changed within the last second proves nothing by its times.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const int views = static_cast<int>(state.range(0));
  for (auto _ : state) {
    f.Game.HighScores.Reset();
    for (int i = 0; i < views; ++i) {
      f.Type(" ");
      zw::game::ShowHighScores(f.Game);
      f.Sent();
    }
  }
}
BENCHMARK(BM_ScoreViewsOver20000Records)->Arg(1)->Arg(200)->ArgName("views")->Unit(benchmark::kMillisecond);

void BM_OpenPlayerRecordFindsTheLast(benchmark::State& state) {
  GameFixture f;
  WriteRecords(100000);
  f.Game.CallerName = RecordName(99999);
  for (auto _ : state) {
    zw::game::OpenPlayerRecord(f.Game);
    if (f.Game.CurrentPlayer.Points != (99999 * 31) % 100000) state.SkipWithError("wrong record");
  }
}
BENCHMARK(BM_OpenPlayerRecordFindsTheLast)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
