/*
 * Sets up a remote or local door on a memory line with fixed session values, and finds text on the
 * fake screen. Rows count from 1 here and from 0 in the video memory, so 0 can mean "not found".
 */
#include "tests/support/test_door.h"
#include "tests/support/memory_line.h"

namespace zw::testing {

TestDoor::TestDoor(bool remote) {
  auto memory = std::make_unique<testing::MemoryLine>();
  // Taken before the move: the door then owns the line, while the test and the back end still
  // reach it through this pointer.
  Line = memory.get();
  Door.Line = std::move(memory);
  Door.Channel.Backend = std::make_unique<LineBackend>(*Line);
  Door.Channel.ChannelOpen = remote;
  auto& s = Door.Session;
  s.LocalOnly = !remote;
  s.ComPort = remote ? 1 : 0;
  s.LocalColour = true;
  s.StatusLineOn = false;
  s.StatusForeground = 7;
  s.StatusBackground = 1;
  s.NodeNumber = 1;
  s.GraphicsMode = 3;
  s.TimeLimit = 60;
  s.MaxMinutes = 999;
  s.FirstName = "JOHN";
  s.LastName = "DOE";
  s.ProgramName = "Orvo's ZarnWord";
  Door.Console.CurrentForeground = 7;
  Door.Console.CurrentBackground = 0;
  Door.Screen.SetWindow(1, 1, 80, 24);
  Door.OpenLine = [](door::Door&) { return true; };
}

bool TestMachine::Shows(const std::string& text) const { return RowOf(text) != 0; }

int TestMachine::RowOf(const std::string& text) const {
  for (int row = 0; row < platform::VideoMemory::kRows; ++row) {
    if (Video.RowText(row).find(text) != std::string::npos) return row + 1;
  }
  return 0;
}

std::string TestMachine::Trimmed(int row) const { return Wrapped(row, 1); }

std::string TestMachine::Wrapped(int row, int count) const {
  std::string text;
  // Rows below the screen are left out. Blanks at the end of an earlier row stay, because only the
  // joined text is trimmed.
  for (int i = row; i < row + count && i <= platform::VideoMemory::kRows; ++i) text += Row(i);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

}  // namespace zw::testing
