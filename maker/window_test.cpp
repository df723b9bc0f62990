/*
 * Tests the message box, the mask and path helpers and the file picker on a scripted keyboard.
 * Keys are queued before the call, and the keyboard copies the screen at every read, so a window
 * already closed can be examined through keys.screens. An extended key takes two reads and a typed
 * character one; the indexes into the copies follow from that count.
 */
#include "maker/window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "maker/console.h"
#include "maker/test_support.h"

namespace zw::maker {
namespace {

using testing::ScratchDirectory;
using testing::TestMaker;

TEST(MessageBoxTest, FramedRedOnGreyWaitsAndRestores) {
  TestMaker t;
  SetColours(t.maker, 14);
  WriteAt(t.maker, 1, 10, std::string(80, 'x'));
  t.screen.MoveCursor(5, 3);
  // Differs from the 14 the x row was drawn with, so the restored cells and the restored current
  // attribute can be told apart.
  SetColours(t.maker, 11);
  const auto before = t.video.Bytes();
  t.keys.Extended(platform::scan::kLeft);  // one key, read whole
  ShowMessageBox(t.maker, 20, 10, "Error loading Puzzle (line #6)");
  EXPECT_EQ(t.keys.left(), 0u);
  ASSERT_EQ(t.keys.screens.size(), 2u);
  // The box is placed counting from 1, the copies are read from 0. Frame and 30 characters from
  // column 20 end at 51, which is 19 to 50 here, so slices of 34 from 18 show one untouched column
  // on either side.
  const platform::VideoMemory& shown = t.keys.screens[0];
  std::string rule(30, '\xC4');
  EXPECT_EQ(shown.RowText(9).substr(18, 34), "x\xDA" + rule + "\xBFx");
  EXPECT_EQ(shown.RowText(10).substr(18, 34),
            " \xB3"
            "Error loading Puzzle (line #6)\xB3 ");
  EXPECT_EQ(shown.RowText(11).substr(18, 34), " \xC0" + rule + "\xD9 ");
  EXPECT_EQ(shown.at(19, 9).attr, 0x74);
  EXPECT_EQ(shown.at(20, 10).attr, 0x74);
  EXPECT_EQ(shown.at(50, 11).attr, 0x74);
  EXPECT_EQ(shown.at(51, 11).attr, 7);
  EXPECT_EQ(t.video.Bytes(), before);
  EXPECT_EQ(t.screen.CursorColumn(), 5);
  EXPECT_EQ(t.screen.CursorRow(), 3);
  EXPECT_EQ(t.screen.attribute(), 11);
}

TEST(MessageBoxTest, AWideBoxMovesLeftAndCutsItsText) {
  TestMaker t;
  t.keys.Type(" ");
  std::string text = "Error opening \"" + std::string(100, 'n') + "\"!";
  // The text has 117 characters and is cut to 78, which with the frame fills the 80 columns, so
  // column 30 becomes 1.
  ShowMessageBox(t.maker, 30, 10, text);
  const platform::VideoMemory& shown = t.keys.screens[0];
  EXPECT_EQ(shown.at(0, 9).ch, 0xDA);
  EXPECT_EQ(shown.at(79, 9).ch, 0xBF);
  EXPECT_EQ(shown.RowText(10), "\xB3" + text.substr(0, 78) + "\xB3");
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(t.Row(r), std::string(80, ' '));
}

// A final ".*" may match nothing, so ZWPUZZLE.* takes ZWPUZZLE, but the S of ZWPUZZLES is left
// over and fails. "?" needs a character, where "*" is content with none.
TEST(MaskTest, Matches) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "ZWPUZZLE.001", true},
      {"*.*", "noextension", true},
      {"*.*", "long-name.puzzle.txt", true},
      {"*.001", "zwpuzzle.001", true},
      {"*.001", "zwpuzzle.002", false},
      {"ZW?UZZLE.*", "zwpuzzle.x", true},
      {"ZWPUZZLE.*", "ZWPUZZLE", true},
      {"ZWPUZZLE.*", "ZWPUZZLES", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      {"*", "", true},
      {"?", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskMatches(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

// Going up from the root stays at the root, and a separator at the end is dropped.
TEST(NormalisePathTest, Lexically) {
  EXPECT_EQ(NormalisePath("/a/b/../c/./d//"), "/a/c/d");
  EXPECT_EQ(NormalisePath("/.."), "/");
  EXPECT_EQ(NormalisePath("/a/.."), "/");
}

struct PickFileTest : ::testing::Test {
  void SetUp() override {
    dir.Write("ZWPUZZLE.001", "one");
    dir.Write("apple.txt", "two");
    dir.Write(".hidden", "");
    // Has to exist before INNER.PUZ is written, since opening a file for writing creates no
    // directory.
    std::filesystem::create_directory(dir / "Sub");
    dir.Write("Sub/INNER.PUZ", "three");
    std::filesystem::create_directory(dir / "empty");
  }
  PickResult Pick(std::string_view mask = "*.*") { return PickFile(t.maker, mask, dir.path); }
  // The list row of the picker at key read n that holds the selection.
  std::string Selected(size_t n) {
    const platform::VideoMemory& s = t.keys.screens.at(n);
    for (int row = 0; row < 25; ++row) {
      // The selection is recognised by its colour at column 10. If no row has it, the empty string
      // returned fails the comparison in the test.
      if (s.at(10, row).attr == 0x30) return s.RowText(row).substr(8, 50);
    }
    return "";
  }
  ScratchDirectory dir;
  TestMaker t;
};

TEST_F(PickFileTest, ListsParentDirectoriesThenMatchingFiles) {
  t.keys.Type("\x1b");
  PickResult r = Pick();
  EXPECT_EQ(r.status, PickResult::kLeft);
  std::string screen;
  for (int row = 0; row < 25; ++row) screen += t.keys.screens[0].RowText(row) + "\n";
  // Rows were joined from the top, so a smaller offset means higher on the screen. By byte value
  // Sub would come before empty and ZWPUZZLE.001 before apple.txt; the order expected here ignores
  // case.
  size_t parent = screen.find(" ..  "), empty = screen.find(" empty "), sub = screen.find(" Sub "),
         apple = screen.find(" apple.txt "), puzzle = screen.find(" ZWPUZZLE.001 ");
  ASSERT_NE(puzzle, std::string::npos) << screen;
  EXPECT_LT(parent, empty);
  EXPECT_LT(empty, sub);
  EXPECT_LT(sub, apple);
  EXPECT_LT(apple, puzzle);
  EXPECT_EQ(screen.find(".hidden"), std::string::npos);
  EXPECT_NE(screen.find(dir.path), std::string::npos);                              // the directory shown
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(t.Row(row), std::string(80, ' '));  // restored
}

TEST_F(PickFileTest, ArrowsHomeEndAndEnterPickAFile) {
  // With two reads to a key, copy 2 shows the list after End, 4 after Up, 8 after PgDn and 10
  // after PgUp. Three steps down from ".." then pass empty and Sub and reach apple.txt.
  t.keys.Extended(platform::scan::kEnd);
  t.keys.Extended(platform::scan::kUp);
  t.keys.Extended(platform::scan::kHome);
  t.keys.Extended(platform::scan::kPgDn);
  t.keys.Extended(platform::scan::kPgUp);
  t.keys.Extended(platform::scan::kDown);
  t.keys.Extended(platform::scan::kDown);
  t.keys.Extended(platform::scan::kDown);
  t.keys.Type("\r");
  PickResult r = Pick();
  EXPECT_EQ(r.status, PickResult::kChosen);
  EXPECT_EQ(r.path, dir / "apple.txt");
  EXPECT_EQ(Selected(0).substr(0, 4), " .. ");
  EXPECT_EQ(Selected(2).substr(0, 14), " ZWPUZZLE.001 ");
  EXPECT_EQ(Selected(4).substr(0, 11), " apple.txt ");
  EXPECT_EQ(Selected(8).substr(0, 14), " ZWPUZZLE.001 ");  // PgDn stops at the last
  EXPECT_EQ(Selected(10).substr(0, 4), " .. ");
}

TEST_F(PickFileTest, EntersSubdirectoriesAndGoesBackUp) {
  t.keys.Extended(platform::scan::kEnd);
  t.keys.Extended(platform::scan::kUp);
  t.keys.Extended(platform::scan::kUp);  // Sub
  t.keys.Type("\r");                     // into Sub: "..", INNER.PUZ
  t.keys.Type("\r");                     // ".." back up
  t.keys.Type("\x1b");
  EXPECT_EQ(Pick().status, PickResult::kLeft);
  // The three extended keys take reads 0 to 5, so 6 is the Enter on Sub, 7 the list inside it and
  // 8 the parent again.
  EXPECT_EQ(Selected(6).substr(0, 5), " Sub ");
  std::string inSub = t.keys.screens.at(7).RowText(3);
  EXPECT_NE(inSub.find(dir / "Sub"), std::string::npos) << inSub;
  EXPECT_EQ(Selected(7).substr(0, 4), " .. ");
  EXPECT_NE(t.keys.screens.at(7).RowText(7).find("INNER.PUZ"), std::string::npos);
  EXPECT_EQ(t.keys.screens.at(8).RowText(3).find("Sub"), std::string::npos);
}

TEST_F(PickFileTest, ATypedNameIsFoundWithoutRegardToCase) {
  t.keys.Type("sub/inner.puz\r");
  PickResult r = Pick();
  EXPECT_EQ(r.status, PickResult::kChosen);
  EXPECT_EQ(r.path, dir / "Sub/INNER.PUZ");
}

TEST_F(PickFileTest, ATypedDirectoryIsEnteredAndAMaskFilters) {
  t.keys.Type("SUB\r");
  t.keys.Type("*.txt\r");
  t.keys.Type("..\r");
  t.keys.Type("\x1b");
  EXPECT_EQ(Pick("*.*").status, PickResult::kLeft);
  // SUB and Enter take 4 reads, *.txt and Enter 6, ".." and Enter 3, Esc 1. So copy 4 is the list
  // in Sub, 10 the same under the new mask, and 13 the parent, where the mask still holds.
  ASSERT_EQ(t.keys.screens.size(), 14u);
  std::string inSub = t.keys.screens[4].RowText(7);
  EXPECT_NE(inSub.find("INNER.PUZ"), std::string::npos) << inSub;
  EXPECT_EQ(t.keys.screens[10].RowText(7).find("INNER.PUZ"), std::string::npos);
  std::string filtered;
  for (int row = 0; row < 25; ++row) filtered += t.keys.screens[13].RowText(row) + "\n";
  EXPECT_NE(filtered.find("apple.txt"), std::string::npos) << filtered;
  EXPECT_EQ(filtered.find("ZWPUZZLE"), std::string::npos) << filtered;
  EXPECT_NE(filtered.find("*.txt"), std::string::npos);
}

TEST_F(PickFileTest, ANewNameIsReturnedAsTyped) {
  t.keys.Type("new.puz");
  // Two backspaces leave new.p before the Z. No such file exists, yet the name is joined to the
  // directory and returned.
  t.keys.Type("\b\bZ\r");
  PickResult r = Pick();
  EXPECT_EQ(r.status, PickResult::kChosen);
  EXPECT_EQ(r.path, dir / "new.pZ");
}

TEST_F(PickFileTest, NeverReturnsAPathLongerThan255) {
  // With the directory in front the path exceeds 255 characters, so Enter gives a bell and the
  // picker stays open to read the Esc.
  t.keys.Type(std::string(250, 'n') + "\r\x1b");
  PickResult r = Pick();
  EXPECT_EQ(r.status, PickResult::kLeft);
  EXPECT_GT(t.video.pendingBells, 0);
}

TEST_F(PickFileTest, AnUnreadableDirectoryIsNotEntered) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  std::filesystem::permissions(dir / "empty", std::filesystem::perms::none);
  t.keys.Type("empty\r\x1b");
  EXPECT_EQ(Pick().status, PickResult::kLeft);
  EXPECT_NE(t.keys.screens.back().RowText(3).find(dir.path), std::string::npos);
  EXPECT_GT(t.video.pendingBells, 0);
}

TEST_F(PickFileTest, AStartThatCannotBeReadChoosesNothing) {
  // The directory is tried before a key is asked for, so none is queued and no screen is copied.
  EXPECT_EQ(PickFile(t.maker, "*.*", dir / "missing").status, PickResult::kUnreadable);
  EXPECT_TRUE(t.keys.screens.empty());
}

}  // namespace
}  // namespace zw::maker
