/*
 * Checks splitting, cutting, trimming and wrapping of text by comparing tables of inputs with the
 * exact results expected. AllLines drains a TextLines into a vector, so a whole input is judged at
 * once, including how many lines it yields. FakeFile stands in for a real file, so FileLines is
 * tested without touching the disk.
 */
#include "text/lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace zw::text {
namespace {

// Asks AtEnd before each NextLine, since an empty string alone can't tell a blank line from the
// end: "\n" gives one empty line, "" gives none.
std::vector<std::string> AllLines(std::string_view bytes) {
  TextLines lines(bytes);
  std::vector<std::string> out;
  while (!lines.AtEnd()) out.push_back(lines.NextLine());
  EXPECT_EQ(lines.NextLine(), "");  // past the end every line is empty
  return out;
}

TEST(TextLines, LinesEndAtLfWithTheCrBeforeItDroppedAndAreCut) {
  const std::string x255(255, 'x');
  struct Case {
    std::string Bytes;
    std::vector<std::string> Lines;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"one\r\ntwo\nlast", {"one", "two", "last"}},
      {"three\r\r\n", {"three\r"}},  // only the CR right before the LF goes
      {"a\rb\n", {"a\rb"}},
      {"no end\r", {"no end"}},
      {x255 + "yz\r\nnext", {x255, "next"}},
      {x255 + "\r\n", {x255}},  // the CR does not count towards the cut
      {std::string("nul\0inside\n", 11), {std::string("nul\0inside", 10)}},
  };
  // In the 257-character case the surplus "yz" is discarded, not carried over, so the following
  // line is "next".
  for (const Case& c : cases) EXPECT_EQ(AllLines(c.Bytes), c.Lines) << c.Bytes;
}

TEST(TextLines, CutLineAndCut) {
  EXPECT_EQ(CutLine("abc\r"), "abc");
  EXPECT_EQ(CutLine("abc\r", 2), "ab");
  // The returned view points into a temporary string, so its size must be taken within this same
  // expression.
  EXPECT_EQ(CutLine(std::string(300, 'q')).size(), kMaxLine);
  EXPECT_EQ(Cut(std::string(300, 'q') + "\r").size(), kMaxLine);
  EXPECT_EQ(Cut("abc\r"), "abc\r");  // a string, not a line: its CR stays
  EXPECT_EQ(Cut("abcdef", 3), "abc");
}

TEST(TextLines, TrimSpaceTakesWhiteSpaceOffBothEnds) {
  struct Case {
    std::string Text, Trimmed;
  } cases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"  two words \r\n", "two words"},
      {"\tinside\tstays\t", "inside\tstays"},
      {"\xFF\xA0x\xA0", "\xFF\xA0x\xA0"},  // no byte above 127 is white space
      {std::string("\0x\0", 3), std::string("\0x\0", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimSpace(c.Text), c.Trimmed) << c.Text;
}

// A reader that hands out lines as platform::TextFile does, recording the cut asked for.
struct FakeFile {
  std::vector<std::string> Lines;
  size_t Next = 0, AskedCut = 0;
  // Past the last entry the line is set empty; FileLines ignores the bool and passes that on.
  bool ReadLine(std::string& line, size_t maxLength) {
    AskedCut = maxLength;
    line = Next < Lines.size() ? Lines[Next++] : "";
    return !line.empty();
  }
};

TEST(Wrap, BreaksAtBlanksWithinTheWidth) {
  struct Case {
    const char* Text;
    size_t Width;
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"   ", 10, {""}},
      {"short", 10, {"short"}},
      {"exactly ten", 11, {"exactly ten"}},
      {"one two three four", 9, {"one two", "three", "four"}},
      {"two  blanks   kept out ", 20, {"two  blanks   kept", "out"}},
      {"  P  Pick a puzzle to work on", 14, {"  P  Pick a", "  puzzle to", "  work on"}},
      {"abcdefghijkl mn", 5, {"abcde", "fghij", "kl mn"}},
  };
  // With width 9, "three four" would need 10 characters, so "four" gets its own line.
  for (const Case& c : cases) EXPECT_EQ(Wrap(c.Text, c.Width), c.Lines) << c.Text << " in " << c.Width;
}

TEST(FileLines, ReadsTheFileAtTheStringCut) {
  FakeFile file{{"first", "second"}};
  FileLines lines(file);
  // Calling through the base class shows that the override is reached virtually.
  LineSource& source = lines;
  EXPECT_EQ(source.NextLine(), "first");
  EXPECT_EQ(file.AskedCut, kMaxLine);
  EXPECT_EQ(source.NextLine(), "second");
  EXPECT_EQ(source.NextLine(), "");
}

}  // namespace
}  // namespace zw::text
