/*
 * Drives the picker with scripted keys over a scratch directory, then checks both its result and
 * the screens it showed. The keys have to be queued before the call, as the picker reads them all
 * inside it. The test maker keeps a copy of the screen at each key read, so an index into those
 * copies is the number of reads that came before. Mask matching and path normalising are tested on
 * plain strings, without screen or files.
 */
#include "maker/file_picker.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "maker/console.h"
#include "maker/test_support.h"

namespace zw::maker {
namespace {

using testing::ScratchDirectory;
using testing::TestMaker;

// "ZWPUZZLE.*" takes "ZWPUZZLE", as the point and what follows may be absent, but not "ZWPUZZLES",
// where a letter stands in the point's place. "*" takes the empty name, while "?" needs one
// character.
TEST(MaskTest, Matches) {
  struct Case {
    const char* Mask;
    const char* Name;
    bool Match;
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
  for (const Case& c : cases) EXPECT_EQ(MaskMatches(c.Mask, c.Name), c.Match) << c.Mask << " " << c.Name;
}

// The paths are worked on as text: in the first one ".." takes out "b", then the "." and the
// doubled separator at the end go. A ".." at the root stays at the root.
TEST(NormalisePathTest, Lexically) {
  EXPECT_EQ(NormalisePath("/a/b/../c/./d//"), "/a/c/d");
  EXPECT_EQ(NormalisePath("/.."), "/");
  EXPECT_EQ(NormalisePath("/a/.."), "/");
}

// The names mix capitals and small letters on purpose: in plain byte order "Sub" would come before
// "empty" and "ZWPUZZLE.001" before "apple.txt", so a sort that minds case shows up.
struct PickFileTest : ::testing::Test {
  void SetUp() override {
    Dir.Write("ZWPUZZLE.001", "one");
    Dir.Write("apple.txt", "two");
    Dir.Write(".hidden", "");
    std::filesystem::create_directory(Dir / "Sub");
    Dir.Write("Sub/INNER.PUZ", "three");
    std::filesystem::create_directory(Dir / "empty");
  }
  PickResult Pick(std::string_view mask = "*.*") { return PickFile(T.Maker, mask, Dir.Path); }
  // The list row of the picker at key read n that holds the selection.
  std::string Selected(size_t n) {
    const platform::VideoMemory& s = T.Keys.Screens.at(n);
    for (int row = 0; row < 25; ++row) {
      // The selection is told by its colour, black on cyan, at column 10 counted from 0. The text
      // starts at column 8, so a name comes with the blank before it.
      if (s.at(10, row).Attr == 0x30) return s.RowText(row).substr(8, 50);
    }
    // With no selected row the empty string makes the caller's comparison fail; substr(0, n) on it
    // is still valid.
    return "";
  }
  ScratchDirectory Dir;
  TestMaker T;
};

TEST_F(PickFileTest, ListsParentDirectoriesThenMatchingFiles) {
  T.Keys.Type("\x1b");
  PickResult r = Pick();
  EXPECT_EQ(r.Status, PickResult::kLeft);
  std::string screen;
  for (int row = 0; row < 25; ++row) screen += T.Keys.Screens[0].RowText(row) + "\n";
  size_t parent = screen.find(" ..  "), empty = screen.find(" empty "), sub = screen.find(" Sub "),
         apple = screen.find(" apple.txt "), puzzle = screen.find(" ZWPUZZLE.001 ");
  // npos is the largest size_t, so once the puzzle is known to be there, the chain of less-than
  // checks below also fails when one of the earlier names is missing.
  ASSERT_NE(puzzle, std::string::npos) << screen;
  EXPECT_LT(parent, empty);
  EXPECT_LT(empty, sub);
  EXPECT_LT(sub, apple);
  EXPECT_LT(apple, puzzle);
  EXPECT_EQ(screen.find(".hidden"), std::string::npos);
  EXPECT_NE(screen.find(Dir.Path), std::string::npos);                              // the directory shown
  // Row counts from 1, RowText from 0.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(T.Row(row), std::string(80, ' '));  // restored
}

// An extended key takes two reads, so screen 2 follows End, 4 Up, 6 Home, 8 PgDn and 10 PgUp.
// Three times Down from ".." then passes "empty" and "Sub" and stops on "apple.txt".
TEST_F(PickFileTest, ArrowsHomeEndAndEnterPickAFile) {
  T.Keys.Extended(platform::scan::kEnd);
  T.Keys.Extended(platform::scan::kUp);
  T.Keys.Extended(platform::scan::kHome);
  T.Keys.Extended(platform::scan::kPgDn);
  T.Keys.Extended(platform::scan::kPgUp);
  T.Keys.Extended(platform::scan::kDown);
  T.Keys.Extended(platform::scan::kDown);
  T.Keys.Extended(platform::scan::kDown);
  T.Keys.Type("\r");
  PickResult r = Pick();
  EXPECT_EQ(r.Status, PickResult::kChosen);
  EXPECT_EQ(r.Path, Dir / "apple.txt");
  EXPECT_EQ(Selected(0).substr(0, 4), " .. ");
  EXPECT_EQ(Selected(2).substr(0, 14), " ZWPUZZLE.001 ");
  EXPECT_EQ(Selected(4).substr(0, 11), " apple.txt ");
  EXPECT_EQ(Selected(8).substr(0, 14), " ZWPUZZLE.001 ");  // PgDn stops at the last
  EXPECT_EQ(Selected(10).substr(0, 4), " .. ");
}

TEST_F(PickFileTest, EntersSubdirectoriesAndGoesBackUp) {
  T.Keys.Extended(platform::scan::kEnd);
  T.Keys.Extended(platform::scan::kUp);
  T.Keys.Extended(platform::scan::kUp);  // Sub
  T.Keys.Type("\r");                     // into Sub: "..", INNER.PUZ
  T.Keys.Type("\r");                     // ".." back up
  T.Keys.Type("\x1b");
  EXPECT_EQ(Pick().Status, PickResult::kLeft);
  // Three extended keys make six reads: screen 6 waits for the first Enter, screen 7 shows Sub and
  // screen 8 the parent again.
  EXPECT_EQ(Selected(6).substr(0, 5), " Sub ");
  std::string inSub = T.Keys.Screens.at(7).RowText(3);
  EXPECT_NE(inSub.find(Dir / "Sub"), std::string::npos) << inSub;
  EXPECT_EQ(Selected(7).substr(0, 4), " .. ");
  EXPECT_NE(T.Keys.Screens.at(7).RowText(7).find("INNER.PUZ"), std::string::npos);
  EXPECT_EQ(T.Keys.Screens.at(8).RowText(3).find("Sub"), std::string::npos);
}

TEST_F(PickFileTest, ATypedNameIsFoundWithoutRegardToCase) {
  T.Keys.Type("sub/inner.puz\r");
  PickResult r = Pick();
  EXPECT_EQ(r.Status, PickResult::kChosen);
  // The result has the spelling on the disk, in the directory part as well as in the name.
  EXPECT_EQ(r.Path, Dir / "Sub/INNER.PUZ");
}

TEST_F(PickFileTest, ATypedDirectoryIsEnteredAndAMaskFilters) {
  T.Keys.Type("SUB\r");
  T.Keys.Type("*.txt\r");
  T.Keys.Type("..\r");
  T.Keys.Type("\x1b");
  EXPECT_EQ(Pick("*.*").Status, PickResult::kLeft);
  // "SUB" with Enter is 4 reads, "*.txt" with Enter 6, ".." with Enter 3 and Esc 1, together 14.
  // So screen 4 is the first inside Sub, 10 the first under the new mask and 13 the parent, where
  // the mask still holds.
  ASSERT_EQ(T.Keys.Screens.size(), 14u);
  std::string inSub = T.Keys.Screens[4].RowText(7);
  EXPECT_NE(inSub.find("INNER.PUZ"), std::string::npos) << inSub;
  EXPECT_EQ(T.Keys.Screens[10].RowText(7).find("INNER.PUZ"), std::string::npos);
  std::string filtered;
  for (int row = 0; row < 25; ++row) filtered += T.Keys.Screens[13].RowText(row) + "\n";
  EXPECT_NE(filtered.find("apple.txt"), std::string::npos) << filtered;
  EXPECT_EQ(filtered.find("ZWPUZZLE"), std::string::npos) << filtered;
  EXPECT_NE(filtered.find("*.txt"), std::string::npos);
}

TEST_F(PickFileTest, ANewNameIsReturnedAsTyped) {
  T.Keys.Type("new.puz");
  T.Keys.Type("\b\bZ\r");
  PickResult r = Pick();
  EXPECT_EQ(r.Status, PickResult::kChosen);
  // Two backspaces cut "new.puz" to "new.p" before the "Z". No such file exists, and the name is
  // chosen all the same with its case kept.
  EXPECT_EQ(r.Path, Dir / "new.pZ");
}

// The limit counts the whole path: 250 letters alone would fit, but not behind the directory.
// Enter then chooses nothing and the picker stays open for the Esc.
TEST_F(PickFileTest, NeverReturnsAPathLongerThan255) {
  T.Keys.Type(std::string(250, 'n') + "\r\x1b");
  PickResult r = Pick();
  EXPECT_EQ(r.Status, PickResult::kLeft);
  EXPECT_GT(T.Video.PendingBells, 0);
}

// A directory that cannot be read during the visit costs a bell and leaves the picker open, so Esc
// still gives kLeft; kUnreadable is for the starting directory.
TEST_F(PickFileTest, AnUnreadableDirectoryIsNotEntered) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  std::filesystem::permissions(Dir / "empty", std::filesystem::perms::none);
  T.Keys.Type("empty\r\x1b");
  EXPECT_EQ(Pick().Status, PickResult::kLeft);
  EXPECT_NE(T.Keys.Screens.back().RowText(3).find(Dir.Path), std::string::npos);
  EXPECT_GT(T.Video.PendingBells, 0);
}

TEST_F(PickFileTest, AStartThatCannotBeReadChoosesNothing) {
  EXPECT_EQ(PickFile(T.Maker, "*.*", Dir / "missing").Status, PickResult::kUnreadable);
  // No screen was kept because no key was read: the start is tried before the user is asked
  // anything.
  EXPECT_TRUE(T.Keys.Screens.empty());
}

}  // namespace
}  // namespace zw::maker
