/*
 * Plays scripted keys back to the program: a held-back chunk joins the queue only once the queue
 * is empty, one chunk per wait.
 */
#include "tests/support/scripted_keyboard.h"

#include <stdexcept>

namespace zw::testing {

void ScriptedKeyboard::Idle() {
  if (Keys_.empty() && !Later_.empty()) {
    Type(Later_.front());
    Later_.pop_front();
  }
}

uint8_t ScriptedKeyboard::ReadKey() {
  Idle();
  if (Keys_.empty()) throw std::logic_error("the script has no more keys");
  uint8_t key = static_cast<uint8_t>(Keys_.front());
  Keys_.pop_front();
  return key;
}

}  // namespace zw::testing
