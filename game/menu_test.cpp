#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>

#include "door/console.h"
#include "game/game.h"
#include "platform/exit.h"
#include "tests/support/game_fixture.h"

namespace zw::game {
namespace {

using testing::GameFixture;

struct Settings : GameFixture {
  explicit Settings(const std::string& config) {
    testing::WriteFile("door.cfg", config);
    game.ConfigName = "door.cfg";
    ReadGameSettings(game);
  }
  const GameSettings& s() const { return game.settings; }
};

TEST(GameSettings, KeysAnywhereInALine) {
  EXPECT_TRUE(Settings("").s().CountAllGuesses);
  EXPECT_EQ(Settings("").s().GuessLimit, 5);
  EXPECT_EQ(Settings("").s().SysopSecurity, 255);
  EXPECT_TRUE(Settings("COUNTALL YES\r\n").s().CountAllGuesses);
  EXPECT_FALSE(Settings("CountAll = no\r\n").s().CountAllGuesses);
  EXPECT_FALSE(Settings("COUNTALL NONE\r\n").s().CountAllGuesses);
  EXPECT_FALSE(Settings("COUNTALL NO\r\nCOUNTALL YES\r\n").s().CountAllGuesses);  // no line switches it on again
  EXPECT_EQ(Settings("REM GUESSES 9\r\n").s().GuessLimit, 9);
  EXPECT_EQ(Settings("GUESSES 9\r\nguesses=3\r\n").s().GuessLimit, 3);
  EXPECT_EQ(Settings("SYSOPSEC 99.6\r\n").s().SysopSecurity, 100);
  EXPECT_EQ(Settings("SYSOPSEC\r\n").s().SysopSecurity, 0);
  EXPECT_EQ(Settings("SYSOPSEC -1\r\n").s().SysopSecurity, -1);
  EXPECT_EQ(Settings("GUESSES 99999\r\n").s().GuessLimit, 32767);
  Settings both("SYSOPSEC GUESSES 12\r\n");
  EXPECT_EQ(both.s().SysopSecurity, 12);
  EXPECT_EQ(both.s().GuessLimit, 12);
}

TEST(GameScreens, TheTitleBoxIsCentredOverItsText) {
  GameFixture f;
  DrawTitleBox(f.game, "Choose a Puzzle", 15, 5);
  EXPECT_EQ(f.Row(1).substr(31, 19), "\xC9" + std::string(17, '\xCD') + "\xBB");
  EXPECT_EQ(f.Row(2).substr(31, 19), "\xBA Choose a Puzzle \xBA");
  EXPECT_EQ(f.Row(3).substr(31, 19), "\xC8" + std::string(17, '\xCD') + "\xBC");
  EXPECT_EQ(f.Row(2)[30], ' ');
  EXPECT_EQ(f.video.at(33, 1).attr, 15);
  EXPECT_EQ(f.video.at(31, 1).attr, 5);
}

TEST(GameScreens, AMenuItemShowsItsKeyInTheKeyColour) {
  GameFixture f;
  door::MoveCursor(f.door, 11, 7);
  f.Sent();
  DrawMenuItem(f.game, "(H)elp", 2, 15);
  EXPECT_EQ(f.Sent(), "\x1b[32m(\x1b[1;37mH\x1b[0;32m)elp");
  EXPECT_EQ(f.video.at(11, 6).attr, 15);
}

TEST(GameStart, ACallerWithoutAnsiIsAskedAndMayLeave) {
  for (auto [graphics, answer, asked, ends] :
       {std::tuple{1, "n", true, true}, std::tuple{2, "Y", true, false}, std::tuple{3, "", false, false},
        std::tuple{5, "", false, false}}) {
    GameFixture f;
    f.door.session.GraphicsMode = static_cast<uint8_t>(graphics);
    f.Type(answer);
    f.Type("k");  // the key that closes the high scores
    int code = -1;
    try {
      RequireAnsi(f.game);
    } catch (const platform::ProgramExit& e) {
      code = e.code;
    }
    std::string sent = f.Sent();
    EXPECT_EQ(sent.find("This game requires you to have your terminal emulation set as \"ANSI\".\r\n"
                        "Are you set for ANSI? (y/N)? ") != std::string::npos,
              asked)
        << graphics;
    EXPECT_EQ(code, ends ? 0 : -1) << graphics;
    if (ends) {
      EXPECT_NE(sent.find(" \r\n......Now returning to the BBS......."), std::string::npos);
    }
    EXPECT_EQ(f.door.session.GraphicsMode, graphics);
  }
}

int RunWith(testing::TestMachine& m, std::vector<std::string> args) { return RunGame(m.machine, args); }

TEST(GameStart, WithoutAConfigurationFileTheGameEndsAtOnce) {
  testing::TempDir dir;
  testing::TestMachine m;
  std::string logged;
  m.machine.log = [&logged](std::string_view text) { logged += std::string(text) + "\n"; };
  EXPECT_EQ(RunWith(m, {}), 0);
  EXPECT_EQ(RunWith(m, {"missing.cfg"}), 0);
  EXPECT_EQ(m.Row(1), std::string(80, ' '));  // nothing of the door was shown
  EXPECT_EQ(logged, "zarnword: cannot open the configuration file missing.cfg: no file missing.cfg (in any case) in " +
                        dir.path() + "\n");
  EXPECT_TRUE(m.exits.empty());
}

TEST(GameStart, ALocalCallFromLogonToQuit) {
  testing::TempDir dir;
  testing::WriteFile("door.cfg", "BBSTYPE LOCAL\r\nSYSOPFIRST Ann\r\nSYSOPLAST Admin\r\n");
  testing::TestMachine m;
  for (const char* keys : {"\r", " ", "z", "q", "k"}) {
    m.keyboard.TypeWhenIdle(keys);  // name, after the title, no choice, quit, after the scores
  }
  EXPECT_EQ(RunWith(m, {"door.cfg"}), 0);
  EXPECT_EQ(m.keyboard.left(), 0u);
  EXPECT_LT(m.clock.slept(), 10000);  // ended by the caller, not by the time limit
  EXPECT_TRUE(m.Shows("High scores"));
  EXPECT_TRUE(testing::ReadFile("Zarnword.Usr").size() == 555);
}

// Local keys handed out one chunk each time the door waits; before chunk
// `jump` the clock moves past the caller's time, and before chunk `visit`
// `atVisit` runs.
class TimedKeys : public platform::Keyboard {
 public:
  TimedKeys(platform::FakeClock& clock, std::vector<std::string> chunks) : clock_(clock), chunks_(std::move(chunks)) {}
  bool KeyPressed() override { return pos_ < keys_.size(); }
  uint8_t ReadKey() override {
    Idle();
    if (pos_ >= keys_.size()) throw std::logic_error("the script has no more keys");
    return static_cast<uint8_t>(keys_[pos_++]);
  }
  void Idle() override {
    if (pos_ < keys_.size() || next_ >= chunks_.size()) return;
    if (next_ == visit && atVisit) atVisit();
    if (next_ == jump) clock_.Advance(jumpMs);
    keys_ = chunks_[next_++];
    pos_ = 0;
  }
  size_t visit = 0, jump = 0;
  int64_t jumpMs = 0;
  std::function<void()> atVisit;

 private:
  platform::FakeClock& clock_;
  std::vector<std::string> chunks_;
  size_t next_ = 0, pos_ = 0;
  std::string keys_;
};

std::map<std::string, std::string> Files() {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    files[e.path().filename().string()] = testing::ReadFile(e.path().string());
  }
  return files;
}

TEST(GameEnd, TimeUsedUpAtAnyWaitOfAPlayVisitSavesNothing) {
  const char* env = std::getenv("ZW_SEED");
  const unsigned seed = env ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : 1954u;
  std::mt19937 random(seed);
  RecordProperty("ZW_SEED", static_cast<int>(seed));
  // logon, title, menu, the chooser's first puzzle; the visit: a right
  // answer, two wrong ones, moves; back in the chooser, the menu, quit, scores
  const std::vector<std::string> chunks = {"\r", " ", "p", "1", "e", "bacon\r", "6", "e", "dog\r", " ",
                                           "e", "x\r", "q", "q", "q", "k"};
  const size_t visit = 3, leave = 12;
  // The last run has no time-out: its visit is saved, so the comparison can tell.
  for (size_t jump = visit + 1; jump <= leave; ++jump) {
    const bool timeOut = jump < leave;
    testing::TempDir dir;
    testing::WriteFile("door.cfg", "BBSTYPE LOCAL\r\nSTATUS ON\r\nMAXTIME 5\r\nGUESSES 9\r\n");
    testing::WriteFile("ZWPUZZLE.TST", testing::ReadFile(testing::SourcePath("examples/door/ZWPUZZLE.BRK")));
    testing::TestMachine m;
    TimedKeys keys(m.clock, chunks);
    keys.visit = visit;
    keys.jump = timeOut ? jump : chunks.size();
    keys.jumpMs = std::uniform_int_distribution<int64_t>(5 * 60000, 90 * 60000)(random);
    std::map<std::string, std::string> before;
    keys.atVisit = [&before] { before = Files(); };
    platform::Machine machine{m.clock, m.video, keys, m.exits, nullptr, {}, {}, true, true};
    EXPECT_EQ(RunGame(machine, {"door.cfg"}), 0) << "seed " << seed << ", time out before key " << jump;
    ASSERT_FALSE(before.empty()) << jump;
    std::map<std::string, std::string> after = Files();
    if (timeOut) {
      EXPECT_EQ(after, before) << "seed " << seed << ", time out before key " << jump;
    } else {
      EXPECT_NE(after["Zarnword.Usr"], before["Zarnword.Usr"]);
      EXPECT_NE(after["ZWPUZZLE.TST"], before["ZWPUZZLE.TST"]);
    }
    EXPECT_TRUE(m.video.cursorVisible) << jump;
  }
}

}  // namespace
}  // namespace zw::game
