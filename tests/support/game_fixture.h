// A game on a test door in a fresh directory of its own, with helpers to
// put files there and read them back as bytes.
#pragma once
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "game/game.h"
#include "tests/support/memory_line.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace zw::testing {

// The caller's line with keys typed ahead: waiting for a key once all are
// taken throws, so a test that runs out of keys fails instead of hanging.
class ScriptLine : public testing::MemoryLine {
 public:
  struct OutOfKeys : std::runtime_error {
    OutOfKeys() : std::runtime_error("the test ran out of keys") {}
  };
  bool InputWaiting() override {
    if (testing::MemoryLine::InputWaiting()) {
      Idle_ = 0;
      return true;
    }
    if (++Idle_ > 100000) throw OutOfKeys();
    return false;
  }

 private:
  long Idle_ = 0;
};

// C A T     A puzzle file of the door's: CAT and EYE across; CUE and TEE
// U . E     down, whose middle cells only they cover.
// E Y E
inline const std::string kSmallPuzzle =
    "Small one\r\n3\r\n3\r\nThe Sysop\r\n"
    "---------------------------------------------------- ACROSS\r\n"
    "1,1 CAT\r\nFeline\r\n\r\n"
    "1,3 EYE\r\nYou see with it\r\n\r\n"
    "---------------------------------------------------- DOWN\r\n"
    "1,1 CUE\r\nHint for an actor\r\n\r\n"
    "3,1 TEE\r\nGolf peg\r\n\r\n"
    "---------------------------------------------------- END\r\n";

// The puzzle file with every word marked solved.
inline std::string EveryWordSolved(std::string puzzle) {
  for (size_t at = 0; (at = puzzle.find("\r\n\r\n", at)) != std::string::npos;) puzzle.replace(at, 4, "\r\n*\r\n");
  return puzzle;
}

inline void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct GameFixture : TestDoor {
  TempDir Dir;  // the current directory while the fixture lives
  ScriptLine* Keys = nullptr;
  game::Game Game{Door};

  GameFixture() {
    auto script = std::make_unique<ScriptLine>();
    Keys = script.get();
    Line = script.get();
    Door.Line = std::move(script);
    Door.Channel.Backend = std::make_unique<LineBackend>(*Keys);
    Game.CallerName = Door.Session.FirstName + " " + Door.Session.LastName;
  }
  void Type(const std::string& text) { Keys->Type(text); }
  bool AllKeysTaken() { return !Keys->testing::MemoryLine::InputWaiting(); }
};

}  // namespace zw::testing
