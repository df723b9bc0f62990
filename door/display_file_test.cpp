/*
 * Runs ShowTextFile against files in a temporary directory and checks the bytes sent to the
 * caller, with one look at the local screen. Shown does the whole run in its constructor, so a
 * test builds one and then reads Output. An answer has to be queued for each prompt or pause a
 * case will reach, since WaitKey wants a key there.
 */
#include "door/display_file.h"

#include <gtest/gtest.h>

#include <map>

#include "door/console.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

using testing::TempDir;
using testing::TestDoor;

const std::string kPrompt = "Continue,Stop,Non-stop ? ";

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

size_t Count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1)) ++n;
  return n;
}

struct Shown : TestDoor {
  TempDir Dir;
  std::string Output;
  // keys: typed ahead; answers: one typed at each wait for a key
  Shown(const std::map<std::string, std::string>& files, const std::string& name, const std::string& keys,
        int graphics = 1, const std::vector<std::string>& answers = {}) {
    for (auto& [file, data] : files) Dir.Write(file, data);
    Door.Session.GraphicsMode = static_cast<uint8_t>(graphics);
    // Typed-ahead keys are there before the first byte is polled for; answers are held back, so
    // they reach the prompt rather than the polling between bytes.
    Line->Type(keys);
    for (auto& a : answers) Line->TypeWhenIdle(a);
    ShowTextFile(Door, name);
    Output = Sent();
  }
};

TEST(DisplayFile, PlainFilesArePagedEvery23Lines) {
  // Fifty lines fill two pages of 23, with prompts after 23 and 46. Neither x nor y means stop or
  // non-stop, so both continue.
  Shown s({{"HELP", Lines(50)}}, "HELP", "", 1, {"x", "y"});
  EXPECT_EQ(Count(s.Output, kPrompt), 2u);
  size_t first = s.Output.find(kPrompt);
  EXPECT_EQ(s.Output.substr(first - 9, 9), "line 23\r\n");
  EXPECT_EQ(s.Output.substr(first + kPrompt.size(), 26), std::string(26, '\b'));
  EXPECT_EQ(s.Output.substr(first + kPrompt.size() + 26, 7), "line 24");
  size_t second = s.Output.find(kPrompt, first + 1);
  EXPECT_EQ(s.Output.substr(second - 9, 9), "line 46\r\n");
  EXPECT_NE(s.Output.find("line 50\r\n"), std::string::npos);
}

TEST(DisplayFile, NonStopAndStopAtThePrompt) {
  Shown n({{"HELP", Lines(50)}}, "HELP", "", 1, {"N"});
  EXPECT_EQ(Count(n.Output, kPrompt), 1u);
  EXPECT_NE(n.Output.find("line 50"), std::string::npos);
  Shown s({{"HELP", Lines(50)}}, "HELP", "", 1, {"s"});
  EXPECT_EQ(Count(s.Output, kPrompt), 1u);
  EXPECT_EQ(s.Output.find("line 24"), std::string::npos);
  EXPECT_EQ(s.Door.Console.DisplayFileMode, false);
}

TEST(DisplayFile, AnsiAndAsciiFilesAreChosenByGraphicsModeAndNotPaged) {
  // The lower-case news.asc must be found for NEWS.ASC, so the lookup has to ignore case.
  std::map<std::string, std::string> files{{"NEWS.ANS", "\x1b[1;31m" + Lines(30)},
                                           {"news.asc", Lines(30)},
                                           {"NEWS", "plain " + Lines(30)}};
  Shown ans(files, "NEWS", "", 3);
  EXPECT_EQ(ans.Output.substr(0, 7), "\x1b[1;31m");
  EXPECT_EQ(Count(ans.Output, kPrompt), 0u);
  Shown asc(files, "NEWS", "", 2);
  EXPECT_EQ(asc.Output.substr(0, 6), "line 1");
  Shown rip(files, "NEWS", "", 5);  // past the table: searched from .MUS down
  EXPECT_EQ(rip.Output.substr(0, 7), "\x1b[1;31m");
  Shown plain({{"NEWS", "plain " + Lines(30)}}, "NEWS", "", 3, {"x"});
  EXPECT_EQ(plain.Output.substr(0, 6), "plain ");
  EXPECT_EQ(Count(plain.Output, kPrompt), 1u);
  // The dot makes the name final: mode 3 adds no extension, and paging stays on.
  Shown dotted({{"Zarnword.HLP", Lines(30)}}, "Zarnword.HLP", "", 3, {"x"});
  EXPECT_EQ(Count(dotted.Output, kPrompt), 1u);
}

TEST(DisplayFile, TheLocalScreenInterpretsTheColours) {
  Shown s({{"ART.ANS", "\x1b[1;33;44mHi"}}, "ART", "", 3);
  EXPECT_EQ(s.Row(1).substr(0, 2), "Hi");
  // Bold yellow is 14 and blue is 1: 1 * 16 + 14 = 0x1E.
  EXPECT_EQ(s.Video.at(0, 0).Attr, 0x1E);
  EXPECT_EQ(s.Output.substr(0, 13), "\x1b[1;33;44mHi");
}

TEST(DisplayFile, CtrlZEndsTheFile) {
  Shown s({{"A.ANS", "shown\x1ahidden"}}, "A", "", 3);
  EXPECT_EQ(s.Output, "shown");
}

TEST(DisplayFile, AfterAFinishTheCallerIsBelievedToShowTheDefaultColour) {
  Shown s({{"A.ANS", "\x1b[31mred"}}, "A", "", 3);
  EXPECT_EQ(s.Output, "\x1b[31mred");  // the console already believed 7: nothing sent
  TestDoor t;
  TempDir dir;
  dir.Write("A.ANS", "x");
  t.Door.Session.GraphicsMode = 3;
  // With 12 believed current, the closing SetColour has to send a reset to get to 7.
  t.Door.Console.CurrentForeground = 12;
  ShowTextFile(t.Door, "A");
  EXPECT_EQ(t.Sent(), "x\x1b[0m");
  EXPECT_EQ(t.Door.Console.CurrentForeground, 7);
}

TEST(DisplayFile, CtrlKAbortsAndCtrlSPauses) {
  Shown k({{"A.ANS", "abcdef"}}, "A", "\x0b", 3);
  EXPECT_EQ(k.Output, "\r\n");  // aborted before the first byte was sent
  // z ends the pause and is then kept as the last key, which matches no command, so all six
  // letters go out.
  Shown p({{"A.ANS", "abcdef"}}, "A", "\x13", 3, {"z"});
  EXPECT_EQ(p.Output, "abcdef");
  // a remote cursor-left arrives as Ctrl-S and pauses too; resuming with
  // Ctrl-S pauses again after the next byte, Ctrl-C then aborts
  Shown r({{"A.ANS", "abcdef"}}, "A", "\x1b[D", 3, {"\x13", "\x03"});
  EXPECT_EQ(r.Output, "a\r\n");
}

TEST(DisplayFile, AMissingFileIsReported) {
  // The message is all that goes out: this path returns before the closing SetColour.
  Shown s({}, "NOSUCH", "", 3);
  EXPECT_EQ(s.Output, "File NOSUCH missing - please inform sysop\r\n");
}

}  // namespace
}  // namespace zw::door
