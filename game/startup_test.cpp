#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>

#include "door/console.h"
#include "game/game.h"
#include "game/players.h"
#include "game/startup.h"
#include "platform/os/exit.h"
#include "tests/support/fake_clock.h"
#include "tests/support/game_fixture.h"
#include "tests/support/source_path.h"

namespace zw::game {
namespace {

using testing::GameFixture;

TEST(GameStart, ACallerWithoutAnsiIsAskedAndMayLeave) {
  for (auto [graphics, answer, asked, ends] : {std::tuple{1, "n", true, true}, std::tuple{2, "Y", true, false},
                                               std::tuple{3, "", false, false}, std::tuple{5, "", false, false}}) {
    GameFixture f;
    f.Door.Session.GraphicsMode = static_cast<uint8_t>(graphics);
    f.Type(answer);
    f.Type("k");  // the key that closes the high scores
    int code = -1;
    try {
      RequireAnsi(f.Game);
    } catch (const platform::ProgramExit& e) {
      code = e.Code;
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
    EXPECT_EQ(f.Door.Session.GraphicsMode, graphics);
  }
}

// Under LINEMODE YES the question decides between the full screen and
// lines; the call goes on either way.
TEST(GameStart, WithLineModeOfferedTheCallerWithoutAnsiChooses) {
  struct Case {
    const char* Answer;
    bool Ask, Lines;
  } cases[] = {{"n", true, true}, {"\r", true, true}, {"y", true, false}, {"", false, true}};
  for (const Case& c : cases) {
    GameFixture f;
    f.Door.Session.GraphicsMode = 1;
    f.Door.Session.LineModeOffered = true;
    f.Door.Session.LineMode = true;  // as StartDoor leaves it
    f.Door.Session.LineModeAsk = c.Ask;
    f.Type(c.Answer);
    RequireAnsi(f.Game);
    EXPECT_TRUE(f.AllKeysTaken()) << c.Answer;
    EXPECT_EQ(f.Door.Session.LineMode, c.Lines) << c.Answer;
    const std::string sent = f.Sent();
    EXPECT_EQ(sent.find("Are you set for ANSI? (y/N)? ") != std::string::npos, c.Ask) << c.Answer;
    EXPECT_EQ(sent.find("returning to the BBS"), std::string::npos) << c.Answer;
    EXPECT_EQ(sent.find('\x1b') != std::string::npos, !c.Lines) << "only the reset for the full screen";
  }
}

int RunWith(testing::TestMachine& m, const std::vector<std::string>& args) { return RunGame(m.Machine, args); }

TEST(GameStart, WithoutAConfigurationFileTheGameEndsAtOnce) {
  testing::TempDir dir;
  testing::TestMachine m;
  std::string logged;
  m.Machine.Log = [&logged](std::string_view text) { logged += std::string(text) + "\n"; };
  EXPECT_EQ(RunWith(m, {}), 0);
  EXPECT_EQ(RunWith(m, {"missing.cfg"}), 0);
  EXPECT_EQ(m.Row(1), std::string(80, ' '));  // nothing of the door was shown
  EXPECT_EQ(logged, "zarnword: cannot open the configuration file missing.cfg: no file missing.cfg (in any case) in " +
                        dir.path() + "\n");
  EXPECT_TRUE(m.Exits.empty());
}

TEST(GameStart, ALocalCallFromLogonToQuit) {
  testing::TempDir dir;
  testing::WriteFile("door.cfg", "BBSTYPE LOCAL\r\nSYSOPFIRST Ann\r\nSYSOPLAST Admin\r\n");
  testing::TestMachine m;
  for (const char* keys : {"\r", " ", "z", "q", "k"}) {
    m.Keyboard.TypeWhenIdle(keys);  // name, after the title, no choice, quit, after the scores
  }
  EXPECT_EQ(RunWith(m, {"door.cfg"}), 0);
  EXPECT_EQ(m.Keyboard.left(), 0u);
  EXPECT_LT(m.Clock.slept(), 10000);  // ended by the caller, not by the time limit
  EXPECT_TRUE(m.Shows("High scores"));
  EXPECT_TRUE(testing::ReadFile("Zarnword.Usr").size() == 555);
}

// A door killed during an upload leaves its directory; a running one's is kept.
TEST(GameStart, AbandonedUploadsGoAndTheSysopHearsWhenUploadNamesRunLow) {
  for (int taken : {15600, 15525}) {
    testing::TempDir dir;
    testing::WriteFile("door.cfg", "BBSTYPE LOCAL\r\n");
    std::filesystem::create_directory(".zw-transfer-abc123");
    testing::WriteFile(".zw-transfer-abc123/HALFWAY.PUZ", "x");
    for (int i = 0; i < taken; ++i) {
      std::string letters = {static_cast<char>('A' + i / 625), static_cast<char>('A' + i / 25 % 25),
                             static_cast<char>('A' + i % 25)};
      testing::WriteFile((i % 2 ? "ZWPUZZLE." : "SVPUZZLE.") + letters, "");
    }
    testing::TestMachine m;
    m.Headless();
    for (const char* keys : {"\r", " ", "q", "k"}) m.Keyboard.TypeWhenIdle(keys);
    EXPECT_EQ(RunWith(m, {"door.cfg"}), 0);
    EXPECT_FALSE(std::filesystem::exists(".zw-transfer-abc123"));
    const std::string warning =
        "Only 25 of 15625 upload names are left (ZWPUZZLE.AAA to ZWPUZZLE.YYY, open or solved).";
    bool warned = std::find(m.Logged.begin(), m.Logged.end(), warning) != m.Logged.end();
    EXPECT_EQ(warned, taken == 15600) << taken;
  }
}

// Local keys handed out one chunk each time the door waits; before chunk
// `Jump` the clock moves past the caller's time, and before chunk `Visit`
// `AtVisit` runs.
class TimedKeys : public platform::Keyboard {
 public:
  TimedKeys(testing::FakeClock& clock, std::vector<std::string> chunks) : Clock_(clock), Chunks_(std::move(chunks)) {}
  bool KeyPressed() override { return Pos_ < Keys_.size(); }
  uint8_t ReadKey() override {
    Idle();
    if (Pos_ >= Keys_.size()) throw std::logic_error("the script has no more keys");
    return static_cast<uint8_t>(Keys_[Pos_++]);
  }
  void Idle() override {
    if (Pos_ < Keys_.size() || Next_ >= Chunks_.size()) return;
    if (Next_ == Visit && AtVisit) AtVisit();
    if (Next_ == Jump) Clock_.Advance(JumpMs);
    Keys_ = Chunks_[Next_++];
    Pos_ = 0;
  }
  size_t Visit = 0, Jump = 0;
  int64_t JumpMs = 0;
  std::function<void()> AtVisit;

 private:
  testing::FakeClock& Clock_;
  std::vector<std::string> Chunks_;
  size_t Next_ = 0, Pos_ = 0;
  std::string Keys_;
};

std::map<std::string, std::string> Files() {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    files[e.path().filename().string()] = testing::ReadFile(e.path().string());
  }
  return files;
}

// However the clock ends a play visit, what the caller answered before is
// saved as leaving the puzzle saves it: no right answer lost, no wrong one
// given back.
TEST(GameEnd, TimeUsedUpAtAnyWaitOfAPlayVisitKeepsItsAnswers) {
  const char* env = std::getenv("ZW_SEED");
  const unsigned seed = env ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : 1954u;
  std::mt19937 random(seed);
  RecordProperty("ZW_SEED", static_cast<int>(seed));
  // logon, title, menu, the chooser's first puzzle; the visit: a right
  // answer, two wrong ones, moves; back in the chooser, the menu, quit, scores
  const std::vector<std::string> chunks = {"\r",    " ", "p", "1",   "e", "bacon\r", "6", "e",
                                           "dog\r", " ", "e", "x\r", "q", "q",       "q", "k"};
  const size_t visit = 3, leave = 12;
  const size_t rightAnswer = 5, wrongAnswers[] = {8, 11};
  // The last run has no time-out: the caller leaves the puzzle himself.
  for (size_t jump = visit + 1; jump <= leave; ++jump) {
    const bool timeOut = jump < leave;
    const std::string label = "seed " + std::to_string(seed) + ", time out before key " + std::to_string(jump);
    testing::TempDir dir;
    testing::WriteFile("door.cfg", "BBSTYPE LOCAL\r\nSTATUS ON\r\nMAXTIME 5\r\nGUESSES 9\r\n");
    testing::WriteFile("ZWPUZZLE.TST", testing::ReadFile(testing::SourcePath("examples/door/ZWPUZZLE.BRK")));
    testing::TestMachine m;
    TimedKeys keys(m.Clock, chunks);
    keys.Visit = visit;
    keys.Jump = timeOut ? jump : chunks.size();
    keys.JumpMs = std::uniform_int_distribution<int64_t>(5 * 60000, 90 * 60000)(random);
    std::map<std::string, std::string> before;
    keys.AtVisit = [&before] { before = Files(); };
    platform::Machine machine{.Clock = m.Clock,
                              .Video = m.Video,
                              .Keyboard = keys,
                              .Exits = m.Exits,
                              .ScreenPresent = true,
                              .KeyboardPresent = true};
    EXPECT_EQ(RunGame(machine, {"door.cfg"}), 0) << label;
    ASSERT_FALSE(before.empty()) << label;
    std::map<std::string, std::string> after = Files();
    const int right = jump > rightAnswer ? 1 : 0;
    const int wrong = (jump > wrongAnswers[0] ? 1 : 0) + (jump > wrongAnswers[1] ? 1 : 0);
    const std::string record = after["Zarnword.Usr"];
    ASSERT_EQ(record.size(), 555u) << label;
    PlayerRecord r = DecodePlayerRecord(reinterpret_cast<const uint8_t*>(record.data()));
    EXPECT_EQ(r.CorrectAnswers, right) << label;
    EXPECT_EQ(r.WrongAnswers, wrong) << label;
    EXPECT_EQ(r.GuessesLeft, 9 - right - wrong) << label;
    EXPECT_EQ(r.Points, right * 5) << label;
    const bool solved = after["ZWPUZZLE.TST"].find("beside the eggs\r\n*\r\n") != std::string::npos;
    EXPECT_EQ(solved, right == 1) << label;
    if (right + wrong == 0) {
      EXPECT_EQ(after, before) << label;
    }
    for (const auto& [name, bytes] : before) {
      if (name == "Zarnword.Usr" || name == "ZWPUZZLE.TST" || !timeOut) continue;
      EXPECT_EQ(after[name], bytes) << name << ", " << label;
    }
    EXPECT_TRUE(m.Video.CursorVisible) << label;
  }
}

// A visit in lines that the clock ends is saved as one on the full screen.
TEST(GameEnd, TimeUsedUpInALineModeVisitKeepsItsAnswer) {
  testing::TempDir dir;
  testing::WriteFile("door.cfg", "BBSTYPE LOCAL\r\nSTATUS ON\r\nMAXTIME 5\r\nGUESSES 9\r\n");
  testing::WriteFile("ZWPUZZLE.TST", testing::ReadFile(testing::SourcePath("examples/door/ZWPUZZLE.BRK")));
  testing::TestMachine m;
  // logon, title, menu, the first puzzle, its first word answered; the time
  // runs out before the next line
  TimedKeys keys(m.Clock, {"\r", " ", "p", "1", "\r", "bacon\r", "\r", "q\r", "q", "q", "k"});
  keys.Jump = 6;
  keys.JumpMs = 10 * 60000;
  platform::Machine machine{.Clock = m.Clock,
                            .Video = m.Video,
                            .Keyboard = keys,
                            .Exits = m.Exits,
                            .ScreenPresent = true,
                            .KeyboardPresent = true};
  EXPECT_EQ(RunGame(machine, {"door.cfg", "/T"}), 0);
  EXPECT_TRUE(m.Shows("Correct!"));
  EXPECT_FALSE(m.Shows("Most points")) << "ended by the clock, before the high scores";
  const std::string record = testing::ReadFile("Zarnword.Usr");
  ASSERT_EQ(record.size(), 555u);
  PlayerRecord r = DecodePlayerRecord(reinterpret_cast<const uint8_t*>(record.data()));
  EXPECT_EQ(r.CorrectAnswers, 1);
  EXPECT_EQ(r.Points, 5);
  EXPECT_NE(testing::ReadFile("ZWPUZZLE.TST").find("beside the eggs\r\n*\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zw::game
