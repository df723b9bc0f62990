// Keys from a script, for tests; none left means none pressed, and reading
// one then is a fault of the test (std::logic_error).
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/screen/keyboard.h"

namespace zw::testing {

class ScriptedKeyboard : public platform::Keyboard {
 public:
  bool KeyPressed() override { return !Keys_.empty(); }
  uint8_t ReadKey() override;
  void Type(std::string_view keys) { Keys_.insert(Keys_.end(), keys.begin(), keys.end()); }
  // Keys pressed only once the program waits for input, one chunk per wait.
  void TypeWhenIdle(std::string keys) { Later_.push_back(std::move(keys)); }
  void Idle() override;
  void Extended(uint8_t scanCode) {
    Keys_.push_back(0);
    Keys_.push_back(static_cast<char>(scanCode));
  }
  size_t left() const { return Keys_.size() + Later_.size(); }

 private:
  std::deque<char> Keys_;
  std::deque<std::string> Later_;
};

}  // namespace zw::testing
