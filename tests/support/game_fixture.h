// A game on a test door in a fresh directory of its own, with helpers to
// put files there and read them back as bytes.
#pragma once
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "game/game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace zw::testing {

// The caller's line with keys typed ahead: waiting for a key once all are
// taken throws, so a test that runs out of keys fails instead of hanging.
class ScriptLine : public platform::MemoryLine {
 public:
  struct OutOfKeys : std::runtime_error {
    OutOfKeys() : std::runtime_error("the test ran out of keys") {}
  };
  bool InputWaiting() override {
    if (MemoryLine::InputWaiting()) {
      Idle_ = 0;
      return true;
    }
    if (++Idle_ > 100000) throw OutOfKeys();
    return false;
  }

 private:
  long Idle_ = 0;
};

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
  bool AllKeysTaken() { return !Keys->MemoryLine::InputWaiting(); }
};

}  // namespace zw::testing
