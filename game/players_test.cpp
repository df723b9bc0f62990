/*
 * Checks the player file byte for byte: what opening a caller's record creates, repairs or
 * refills, and what storing it changes. Many tests lay out a file with Raw, run OpenPlayerRecord
 * and StorePlayerRecord on the fixture's game, whose caller is JOHN DOE on 22 December 2026, and
 * compare the whole file, so that damage to a neighbouring record shows too. A second Game on the
 * same door stands for another node or a later call. A store builds on the open before it, which
 * decides whether the player file can be used at all.
 */
#include "game/players.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>

#include "game/game.h"
#include "tests/support/game_fixture.h"
#include "tests/support/other_node.h"

namespace zw::game {
namespace {

using testing::GameFixture;
using testing::ReadFile;
using testing::WriteFile;

// A record written out by hand: name, then the numbers at their offsets.
std::string Raw(const std::string& name, int year, int month, int day, int dow, int guesses, int correct, int wrong,
                int32_t points) {
  // Zero filled, so the unused tail of the name and the bytes after the points, 55 to 554, stay 0.
  std::string b(555, '\0');
  b[0] = static_cast<char>(name.size());
  // The name has bytes 1 to 36 to itself. Anything longer would be overwritten from byte 37 on by
  // the year, so callers cut it first.
  b.replace(1, name.size(), name);
  // Low byte first: 2026 is 0x07EA and becomes EA 07. A negative number is stored as its two's
  // complement, so -1 and 65535 both give FF FF.
  auto put16 = [&b](size_t at, int v) {
    b[at] = static_cast<char>(v & 255);
    b[at + 1] = static_cast<char>((v >> 8) & 255);
  };
  put16(37, year);
  put16(39, month);
  put16(41, day);
  put16(43, dow);
  put16(45, guesses);
  put16(47, correct);
  put16(49, wrong);
  // Low byte first again, shifted as an unsigned number: -2 becomes FE FF FF FF.
  for (int i = 0; i < 4; ++i) b[51 + i] = static_cast<char>((static_cast<uint32_t>(points) >> (8 * i)) & 255);
  return b;
}

TEST(PlayerRecordFile, FirstCallerCreatesOneRecordByteForByte) {
  GameFixture f;
  OpenPlayerRecord(f.Game);
  // "JOHN DOE", 22 December 2026 (a Tuesday), five guesses, nothing else.
  std::string expected = std::string("\x08JOHN DOE", 9) + std::string(28, '\0') +
                         std::string("\xEA\x07\x0C\x00\x16\x00\x02\x00\x05\x00", 10) + std::string(508, '\0');
  // 9 + 28 + 10 + 508 bytes. The literals are given their lengths because a plain C string would
  // end at its first zero byte.
  ASSERT_EQ(expected.size(), 555u);
  EXPECT_EQ(ReadFile("Zarnword.Usr"), expected);
  EXPECT_EQ(f.Game.CurrentPlayer.GuessesLeft, 5);
  EXPECT_TRUE(f.Game.PlayerFile.Usable);
}

TEST(PlayerRecordFile, GuessesAreRefilledOnlyOnANewDay) {
  struct Case {
    int Day, Guesses, Expected;
  };
  // In order: the same day keeps the 2 guesses left; a day later they become 5; 9 left over also
  // become 5, so the refill sets the number and does not add to it; and a caller who has used up
  // today's guesses stays at 0.
  const Case cases[] = {{22, 2, 2}, {21, 2, 5}, {21, 9, 5}, {22, 0, 0}};
  for (const Case& c : cases) {
    GameFixture f;
    std::string other = Raw("ANN ABLE", 2026, 12, 1, 2, 3, 4, 5, 6);
    // The weekday is written as 1 here and expected as 2 below, even where the date is already
    // today's: opening stamps the record afresh.
    WriteFile("Zarnword.Usr", other + Raw("JOHN DOE", 2026, 12, c.Day, 1, c.Guesses, 7, 8, 900));
    OpenPlayerRecord(f.Game);
    EXPECT_EQ(f.Game.CurrentPlayer.GuessesLeft, c.Expected) << c.Day;
    EXPECT_EQ(f.Game.CurrentPlayer.Points, 900);
    // No store was called, so the new date and guesses must have been written by the open itself,
    // with the answers, the points and the other player's record untouched.
    EXPECT_EQ(ReadFile("Zarnword.Usr"), other + Raw("JOHN DOE", 2026, 12, 22, 2, c.Expected, 7, 8, 900)) << c.Day;
  }
}

TEST(PlayerRecordFile, NamesDifferingInCaseAreDifferentPlayers) {
  GameFixture f;
  std::string other = Raw("John Doe", 2026, 12, 22, 2, 1, 2, 3, 4);
  WriteFile("Zarnword.Usr", other);
  OpenPlayerRecord(f.Game);
  // The name is compared exactly, so the caller gets a record of his own, appended with five
  // guesses, and the existing one is not changed.
  EXPECT_EQ(ReadFile("Zarnword.Usr"), other + Raw("JOHN DOE", 2026, 12, 22, 2, 5, 0, 0, 0));
}

TEST(PlayerRecordFile, LongNamesAreFoundAgainByTheirStoredPart) {
  // 36 letters just fill the name field, 40 overflow it by four. The search has to cut the
  // caller's name as the record does, or the second open would miss the record and append another.
  for (size_t length : {36u, 40u}) {
    GameFixture f;
    std::string name(length, 'N');
    f.Game.CallerName = name;
    OpenPlayerRecord(f.Game);
    f.Game.CurrentPlayer.Points = 77;
    StorePlayerRecord(f.Game);
    // A fresh Game has nothing in memory from the first, so the 77 points can only come from the
    // file.
    Game again(f.Door);
    again.CallerName = name;
    OpenPlayerRecord(again);
    EXPECT_EQ(again.CurrentPlayer.Points, 77) << length;
    EXPECT_EQ(ReadFile("Zarnword.Usr"), Raw(name.substr(0, 36), 2026, 12, 22, 2, 5, 0, 0, 77)) << length;
  }
}

TEST(PlayerRecordFile, StoreWritesOverTheCallersOwnRecordOnly) {
  GameFixture f;
  std::string first = Raw("ANN ABLE", 2026, 12, 1, 2, 3, 4, 5, 6);
  std::string last = Raw("CY COLE", 2026, 11, 1, 0, 1, 1, 1, 1);
  // The caller stands between two others, so a write at a wrong offset would spoil one of them.
  WriteFile("Zarnword.Usr", first + Raw("JOHN DOE", 2026, 12, 22, 2, 4, 1, 1, 10) + last);
  OpenPlayerRecord(f.Game);
  auto& p = f.Game.CurrentPlayer;
  // Values at the edges of their fields: the guesses are signed 16 bits, the answers unsigned 16
  // bits, the points signed 32 bits. 300 needs both of its bytes.
  p.GuessesLeft = -1;
  p.CorrectAnswers = 65535;
  p.WrongAnswers = 300;
  p.Points = -2;
  StorePlayerRecord(f.Game);
  EXPECT_EQ(ReadFile("Zarnword.Usr"), first + Raw("JOHN DOE", 2026, 12, 22, 2, -1, 65535, 300, -2) + last);
}

TEST(PlayerRecordFile, ANewRecordAfterACutTailIsFoundAgain) {
  const std::string ann = Raw("ANN ABLE", 2026, 12, 1, 2, 3, 4, 5, 6);
  // The tail is cut after the length byte, after the whole name field and one byte before the end.
  for (size_t stray : {size_t{1}, size_t{37}, size_t{554}}) {
    GameFixture f;
    WriteFile("Zarnword.Usr", ann + ann.substr(0, stray));  // the second record cut by an old crash
    OpenPlayerRecord(f.Game);
    f.Game.CurrentPlayer.Points = 42;
    StorePlayerRecord(f.Game);
    std::string mine = Raw("JOHN DOE", 2026, 12, 22, 2, 5, 0, 0, 42);
    std::string cut = ann.substr(0, stray) + std::string(555 - stray, '\0');
    // The tail is filled up with zeros to 555 bytes before the new record goes in, which then
    // starts at 1110. Appended straight after the tail it would start off the 555-byte grid, where
    // the next search would not find it.
    EXPECT_EQ(ReadFile("Zarnword.Usr"), ann + cut + mine) << stray;
    OpenPlayerRecord(f.Game);  // the next call finds it: nothing more is appended
    EXPECT_EQ(f.Game.CurrentPlayer.Points, 42) << stray;
    EXPECT_EQ(ReadFile("Zarnword.Usr").size(), 3 * 555u) << stray;
  }
}

// The caller's own record cut short at the end of the file (his first call's
// append, cut by a crash or a full disk): he keeps one record, with a new
// record's guesses and counts where the cut took them.
TEST(PlayerRecordFile, ACallersOwnCutRecordIsCompletedAndKeptAsHisOnlyOne) {
  const std::string ann = Raw("ANN ABLE", 2026, 12, 1, 2, 3, 4, 5, 6);
  const std::string mine = Raw("JOHN DOE", 2026, 12, 22, 2, 5, 0, 0, 0);
  // The cuts fall right after the eight letters of the name, at the end of the name field, before
  // the guesses, between their two bytes, and one byte short of a whole record.
  for (size_t stray : {size_t{9}, size_t{37}, size_t{45}, size_t{46}, size_t{554}}) {
    GameFixture f;
    WriteFile("Zarnword.Usr", ann + mine.substr(0, stray));
    OpenPlayerRecord(f.Game);
    // The open completes the record where it lies and appends nothing.
    EXPECT_EQ(ReadFile("Zarnword.Usr"), ann + mine) << stray;
    EXPECT_EQ(f.Game.CurrentPlayer.GuessesLeft, 5) << stray;
    f.Game.CurrentPlayer.Points = 42;
    StorePlayerRecord(f.Game);
    // Read back through another Game, to show that the completed record is the one found and
    // stored into.
    Game again(f.Door);
    again.CallerName = f.Game.CallerName;
    OpenPlayerRecord(again);
    EXPECT_EQ(again.CurrentPlayer.Points, 42) << stray;
    EXPECT_EQ(ReadFile("Zarnword.Usr").size(), 2 * 555u) << stray;
  }
  // Cut inside the name, it is no one's: his record comes after it.
  GameFixture f;
  // Five bytes are the length, 8, and "JOHN". Filled up with zeros that is not the caller's name,
  // so the fragment stays as a dead record and his own follows it.
  WriteFile("Zarnword.Usr", ann + mine.substr(0, 5));
  OpenPlayerRecord(f.Game);
  EXPECT_EQ(ReadFile("Zarnword.Usr"), ann + mine.substr(0, 5) + std::string(550, '\0') + mine);
}

TEST(PlayerRecordFile, FindsAFileNamedInAnotherCase) {
  GameFixture f;
  WriteFile("ZARNWORD.USR", Raw("JOHN DOE", 2026, 12, 22, 2, 3, 0, 0, 0));
  OpenPlayerRecord(f.Game);
  EXPECT_EQ(f.Game.CurrentPlayer.GuessesLeft, 3);
  // Had only the exact spelling been looked for, a second file would have been started here and
  // the caller given five guesses again.
  EXPECT_FALSE(std::filesystem::exists("Zarnword.Usr"));
}

TEST(PlayerRecordFile, AFileThatCannotBeOpenedIsNeverReplaced) {
  GameFixture f;
  mkdir("Zarnword.Usr", 0755);  // there, but no record file can be opened under that name
  // The message waits for a key, so one is typed beforehand. AllKeysTaken then shows that the wait
  // took place.
  f.Type(" ");
  OpenPlayerRecord(f.Game);
  EXPECT_NE(f.Sent().find("Unable to open the player file"), std::string::npos);
  EXPECT_TRUE(f.AllKeysTaken());
  EXPECT_FALSE(f.Game.PlayerFile.Usable);
  EXPECT_EQ(f.Game.CurrentPlayer.GuessesLeft, 5);  // the caller still plays
  // With Usable false the store has to leave alone whatever stands under the name.
  StorePlayerRecord(f.Game);
  EXPECT_TRUE(std::filesystem::is_directory("Zarnword.Usr"));
}

TEST(PlayerRecordFile, ACallerOnTwoNodesAtOnceKeepsWhatHeWonOnBoth) {
  GameFixture f;
  const std::string other = Raw("ANN ABLE", 2026, 12, 1, 2, 3, 4, 5, 6);
  WriteFile("Zarnword.Usr", other + Raw("JOHN DOE", 2026, 12, 22, 2, 5, 1, 1, 10));
  Game second(f.Door);  // the same caller on another node
  second.CallerName = f.Game.CallerName;
  OpenPlayerRecord(f.Game);
  OpenPlayerRecord(second);
  // Changes only the game's copy in memory, as play does; nothing reaches the file before the
  // store.
  auto win = [](Game& g, int guesses, int correct, int wrong, int points) {
    g.CurrentPlayer.GuessesLeft = static_cast<int16_t>(g.CurrentPlayer.GuessesLeft - guesses);
    g.CurrentPlayer.CorrectAnswers = static_cast<uint16_t>(g.CurrentPlayer.CorrectAnswers + correct);
    g.CurrentPlayer.WrongAnswers = static_cast<uint16_t>(g.CurrentPlayer.WrongAnswers + wrong);
    g.CurrentPlayer.Points += points;
  };
  win(f.Game, 1, 1, 0, 7);
  StorePlayerRecord(f.Game);
  win(second, 2, 0, 2, 3);
  StorePlayerRecord(second);
  // Each store adds its own changes to what the file holds now. From 5, 1, 1, 10 the first makes
  // 4, 2, 1, 17; the second, though it had read 5, 1, 1, 10, makes 2, 2, 3, 20 of that.
  EXPECT_EQ(ReadFile("Zarnword.Usr"), other + Raw("JOHN DOE", 2026, 12, 22, 2, 2, 2, 3, 20));
  // The store also brings the merged numbers back into memory: 2, where this node alone had
  // counted down to 3.
  EXPECT_EQ(second.CurrentPlayer.GuessesLeft, 2);  // the day's allowance is shared
  win(f.Game, 1, 1, 0, 4);                         // and a second visit on the first node adds only its own
  StorePlayerRecord(f.Game);
  EXPECT_EQ(ReadFile("Zarnword.Usr"), other + Raw("JOHN DOE", 2026, 12, 22, 2, 1, 3, 3, 24));
}

TEST(PlayerRecordFile, TheDaysUploadsOfACallerOnTwoNodesAddUp) {
  GameFixture f;
  WriteFile("Zarnword.Usr", Raw("JOHN DOE", 2026, 12, 22, 2, 5, 1, 1, 10));
  Game second(f.Door);
  second.CallerName = f.Game.CallerName;
  OpenPlayerRecord(f.Game);
  OpenPlayerRecord(second);
  const platform::DateTime today = f.Clock.Now();
  CountUpload(f.Game.CurrentPlayer, today);
  StorePlayerRecord(f.Game);
  CountUpload(second.CurrentPlayer, today);
  CountUpload(second.CurrentPlayer, today);
  StorePlayerRecord(second);
  std::string file = ReadFile("Zarnword.Usr");
  // The caller's record is the only one, so it is decoded from the start of the file. One upload
  // on the first node and two on the second make 3.
  EXPECT_EQ(UploadsOn(DecodePlayerRecord(reinterpret_cast<const uint8_t*>(file.data())), today), 3);
  EXPECT_EQ(UploadsOn(second.CurrentPlayer, today), 3);
  // A later day starts from none, whatever the record held.
  platform::DateTime tomorrow = today;
  tomorrow.Day += 1;
  EXPECT_EQ(UploadsOn(second.CurrentPlayer, tomorrow), 0);
  CountUpload(second.CurrentPlayer, tomorrow);
  EXPECT_EQ(UploadsOn(second.CurrentPlayer, tomorrow), 1);
  // Without uploads the bytes after the answers stay zero.
  EXPECT_EQ(file.substr(63), std::string(492, '\0'));
}

// Byte 63 holds the choice; every older record has 0 there, the full screen.
TEST(PlayerRecordFile, TheScreenModeIsByte63AndTheLastChoiceOnAnyNodeStays) {
  GameFixture f;
  const std::string ann = Raw("ANN ABLE", 2026, 12, 1, 2, 3, 4, 5, 6);
  WriteFile("Zarnword.Usr", ann + Raw("JOHN DOE", 2026, 12, 22, 2, 5, 1, 1, 10));
  EXPECT_EQ(StoredScreenMode("JOHN DOE"), kFullScreen);
  // A name without a record gets the default too, and asking creates no record for it.
  EXPECT_EQ(StoredScreenMode("NOBODY HERE"), kFullScreen);
  Game second(f.Door);
  second.CallerName = f.Game.CallerName;
  OpenPlayerRecord(f.Game);
  OpenPlayerRecord(second);
  EXPECT_EQ(f.Game.CurrentPlayer.ScreenMode, kFullScreen);
  f.Game.CurrentPlayer.ScreenMode = kNarrowLineMode;
  StorePlayerRecord(f.Game);
  std::string file = ReadFile("Zarnword.Usr");
  // The second record starts at 555, so its byte 63 is at 618; the other 491 bytes stay zero.
  EXPECT_EQ(file.substr(555 + 63), std::string(1, '\x02') + std::string(491, '\0'));
  EXPECT_EQ(file.substr(0, 555), ann);
  EXPECT_EQ(StoredScreenMode("JOHN DOE"), kNarrowLineMode);
  second.CurrentPlayer.Points += 3;  // another node changes the points only: the choice stays
  StorePlayerRecord(second);
  EXPECT_EQ(StoredScreenMode("JOHN DOE"), kNarrowLineMode);
  EXPECT_EQ(second.CurrentPlayer.ScreenMode, kNarrowLineMode);
  // The last store left this node with the narrow mode, so going back to the full screen is a new
  // choice and must reach the file.
  second.CurrentPlayer.ScreenMode = kFullScreen;
  StorePlayerRecord(second);
  EXPECT_EQ(ReadFile("Zarnword.Usr"), ann + Raw("JOHN DOE", 2026, 12, 22, 2, 5, 1, 1, 13));
  EXPECT_FALSE(PlaysInLines(kFullScreen));
  EXPECT_FALSE(PlaysInLines(7)) << "a value it does not know is the full screen";
  EXPECT_TRUE(PlaysInLines(kLineMode) && PlaysInLines(kNarrowLineMode));
}

TEST(PlayerRecordFile, ANodeKeptWaitingAtStartAppendsNothingAndSaysSo) {
  GameFixture f;
  std::vector<std::string> logged;
  // The text is copied into a string, as a string_view does not keep what it points to alive.
  f.Machine.Log = [&logged](std::string_view text) { logged.emplace_back(text); };
  testing::OtherNodeHoldsLock other;
  f.Type(" ");
  OpenPlayerRecord(f.Game);
  // An assertion that stops the test, since logged[0] below needs an entry.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0],
            "zarnword: the door's lock (.zarnword.lock) stayed taken past its 5-second wait, by a process the kernel "
            "does not name, another node's most likely");
  EXPECT_TRUE(f.AllKeysTaken());
  EXPECT_NE(f.Sent().find("The files are busy on another node: nothing will be saved this call. Hit a key."),
            std::string::npos);
  EXPECT_FALSE(f.Game.PlayerFile.Usable);
  EXPECT_EQ(f.Game.CurrentPlayer.GuessesLeft, 5);
  other.Kill();
  // The lock is free now, yet nothing may be written: the open failed, so this call has no record
  // to store into.
  StorePlayerRecord(f.Game);
  EXPECT_FALSE(std::filesystem::exists("Zarnword.Usr"));
}

TEST(PlayerRecordFile, AStoreKeptWaitingWritesNothingAndTheNextOneCarriesItsChanges) {
  GameFixture f;
  OpenPlayerRecord(f.Game);
  const std::string opened = ReadFile("Zarnword.Usr");
  f.Game.CurrentPlayer.Points = 5;
  {
    testing::OtherNodeHoldsLock other;
    f.Type(" ");
    StorePlayerRecord(f.Game);
    EXPECT_TRUE(f.AllKeysTaken());
    EXPECT_NE(f.Sent().find("nothing could be saved this time"), std::string::npos);
    EXPECT_EQ(ReadFile("Zarnword.Usr"), opened);
  }
  // The 5 points of the failed store were not taken as saved. Together with these 3 they reach the
  // file as 8.
  f.Game.CurrentPlayer.Points += 3;
  StorePlayerRecord(f.Game);
  EXPECT_EQ(ReadFile("Zarnword.Usr"), Raw("JOHN DOE", 2026, 12, 22, 2, 5, 0, 0, 8));
}

}  // namespace
}  // namespace zw::game
