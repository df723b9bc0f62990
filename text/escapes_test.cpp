/*
 * Runs text with escape sequences through the filter, first whole and then in pieces, and checks
 * both the text that is left and whether the filter is still inside a sequence.
 */
#include "text/escapes.h"

#include <gtest/gtest.h>

namespace zw::text {
namespace {

TEST(EscapeFilter, TakesOutEverySequenceAndKeepsTheText) {
  struct Case {
    const char* In;
    const char* Out;
  };
  const Case cases[] = {
      {"plain \xC9 text\r\n", "plain \xC9 text\r\n"},
      {"\x1b[2J\x1b[Hhome", "home"},
      {"\x1b[0;1;33mYellow\x1b[0m", "Yellow"},
      {"\x1b[12;5fat\x1b[K", "at"},
      {"\x1b"
       "7saved\x1b"
       "8",
       "saved"},
      {"\x1b(Bcharset", "charset"},  // an intermediate before the final byte
      {"\x1b]0;title\a"
       "after",
       "after"},
      {"\x1b]0;title\x1b\\after", "after"},
      {"\x1b]never ended\r\nnext line", "\r\nnext line"},
      {"\x1b[1;3\r\nbroken", "\r\nbroken"},
      {"\x1b\x1b[31mtwo", "two"},
      {"bell \a and backspace \b stay", "bell \a and backspace \b stay"},
  };
  for (const Case& c : cases) {
    EscapeFilter f;
    EXPECT_EQ(f.Filter(c.In), c.Out) << c.In;
    // Holds for the broken cases too, since the line end closes an open string or CSI sequence.
    EXPECT_FALSE(f.inSequence()) << c.In;
  }
}

TEST(EscapeFilter, ASequenceInPiecesGoesWhole) {
  EscapeFilter f;
  std::string out;
  // One byte per call, so the state has to last between calls. The final ESC leaves a sequence
  // open.
  for (char c : std::string_view("A\x1b[1;33mB\x1b")) out += f.Filter(std::string_view(&c, 1));
  EXPECT_EQ(out, "AB");
  EXPECT_TRUE(f.inSequence());
  // "[0m" completes that sequence, and only C is text.
  EXPECT_EQ(f.Filter("[0mC"), "C");
}

}  // namespace
}  // namespace zw::text
