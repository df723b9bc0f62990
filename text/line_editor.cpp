/*
 * Turns each key into a change of the line and an echo for the owner to draw. Enter and Backspace
 * are dealt with first; other keys go through the typing rule, where 0 means the key is ignored.
 */
#include "text/line_editor.h"

#include "text/accents.h"

namespace zw::text {
namespace {

constexpr uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kDel = 127;

// The character a key types, or 0 when it types none.
char Typed(TypedKeys keys, uint8_t key) {
  switch (keys) {
    case TypedKeys::kFromSpace: return key >= 32 ? static_cast<char>(key) : '\0';
    case TypedKeys::kFromSpaceButDel: return key >= 32 && key != kDel ? static_cast<char>(key) : '\0';
    // Gives a point instead of 0, so under this rule even NUL is typed.
    case TypedKeys::kAsciiOthersAsPoint: return key == kTab || (key >= 32 && key <= 126) ? static_cast<char>(key) : '.';
    case TypedKeys::kAsciiAccentsOthersAsPoint:
      return key == kTab || (key >= 32 && key <= 126) || HasAccent(key) ? static_cast<char>(key) : '.';
  }
  return 0;
}

}  // namespace

Echo LineEditor::Press(uint8_t key) {
  if (key == kEnter) return {Echo::kEnter};
  if (key == kBackspace) {
    if (Line_.empty()) return {};
    Line_.pop_back();
    return {Echo::kRubOut};
  }
  char ch = Typed(Keys_, key);
  if (ch == 0) return {};
  // Past the limit nothing is stored, and only the echo can still happen.
  if (Line_.size() < MaxLength_) {
    Line_ += ch;
  } else if (!EchoPastMax_) {
    return {};
  }
  return {Echo::kChar, ch};
}

}  // namespace zw::text
