/*
 * Feeds whole key strings to an editor and compares the line it keeps with the echo it asks for.
 * The two are checked apart because they may differ: a key past the limit can be shown without
 * being kept.
 */
#include "text/line_editor.h"

#include <gtest/gtest.h>

namespace zw::text {
namespace {

// The echo written out: a character as itself, a rub-out as "<", Enter as "|".
struct Typed {
  std::string Line, Echo;
};

// Takes the editor by value and reads the line only after the last key, so Enter does not clear or
// end anything here.
Typed Type(LineEditor editor, std::string_view keys) {
  Typed out;
  for (char k : keys) {
    Echo e = editor.Press(static_cast<uint8_t>(k));
    if (e.Kind == Echo::kChar) out.Echo += e.Ch;
    if (e.Kind == Echo::kRubOut) out.Echo += '<';
    if (e.Kind == Echo::kEnter) out.Echo += '|';
    if (e.Kind != Echo::kChar) {
      // An echo that shows no character must leave `Ch` at 0.
      EXPECT_EQ(e.Ch, 0);
    }
  }
  out.Line = editor.line();
  return out;
}

TEST(LineEditor, WhichKeysAreTyped) {
  // The Backspace takes b away, leaving a and c. Tab, ESC, DEL, an accented letter and code 1
  // follow, and they tell the four rules apart.
  const std::string keys("ab\bc\t\x1b\x7f\x82\x01", 9);
  // Built by count, because a NUL in a plain literal would end the string there.
  const std::string nul(1, '\0');
  struct Case {
    TypedKeys Keys;
    std::string Typed, Line, Echo;
  } cases[] = {
      {TypedKeys::kFromSpace, keys + "\r", "ac\x7f\x82", "ab<c\x7f\x82|"},
      {TypedKeys::kFromSpaceButDel, keys + "\r", "ac\x82", "ab<c\x82|"},
      {TypedKeys::kAsciiOthersAsPoint, keys + "\r", "ac\t....", "ab<c\t....|"},
      {TypedKeys::kAsciiAccentsOthersAsPoint, keys + "\r", "ac\t..\x82.", "ab<c\t..\x82.|"},
      {TypedKeys::kAsciiAccentsOthersAsPoint, "\xa4\x91\xa5\xdb", "\xa4.\xa5.",
       "\xa4.\xa5."},  // \xf1 and \xd1 but not \xe6
      {TypedKeys::kFromSpace, nul + "x", "x", "x"},
      {TypedKeys::kAsciiOthersAsPoint, nul + "x", ".x", ".x"},
      // Backspace on an empty line rubs nothing out.
      {TypedKeys::kFromSpace, "\b\bx\b\b", "", "x<"},
      {TypedKeys::kAsciiOthersAsPoint, "\b\b", "", ""},
  };
  for (const Case& c : cases) {
    Typed t = Type(LineEditor(c.Keys), c.Typed);
    EXPECT_EQ(t.Line, c.Line) << c.Typed;
    EXPECT_EQ(t.Echo, c.Echo) << c.Typed;
  }
}

TEST(LineEditor, KeysPastTheLimitAreIgnoredOrOnlyShown) {
  // With three places d and e are neither kept nor shown, so the Backspace removes c.
  Typed ignored = Type(LineEditor(TypedKeys::kFromSpace, 3), "abcde\b");
  EXPECT_EQ(ignored.Line, "ab");
  EXPECT_EQ(ignored.Echo, "abc<");
  // The caller sees all he types; a Backspace then takes the last kept one.
  Typed shown = Type(LineEditor(TypedKeys::kAsciiOthersAsPoint, 3, true), "abcde\bf");
  // The Backspace took c from the full line, which made room for f.
  EXPECT_EQ(shown.Line, "abf");
  EXPECT_EQ(shown.Echo, "abcde<f");
}

TEST(LineEditor, TheLineHolds255ByDefault) {
  Typed t = Type(LineEditor(TypedKeys::kFromSpaceButDel), std::string(300, 'x') + "\r");
  EXPECT_EQ(t.Line, std::string(255, 'x'));
  EXPECT_EQ(t.Echo, std::string(255, 'x') + "|");
  // With the echo past the limit on, all 300 keys are shown though the line stops growing at
  // kMaxLine.
  Typed all = Type(LineEditor(TypedKeys::kAsciiOthersAsPoint, kMaxLine, true), std::string(300, 'x'));
  EXPECT_EQ(all.Line.size(), kMaxLine);
  EXPECT_EQ(all.Echo, std::string(300, 'x'));
}

}  // namespace
}  // namespace zw::text
