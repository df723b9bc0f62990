#include "platform/screen/renderer.h"

#include <gtest/gtest.h>

namespace zw::platform {
namespace {

TEST(Renderer, SendsOnlyChangedCellsAndPlacesTheCursorLast) {
  VideoMemory video;
  Renderer r;
  std::string first = r.Frame(video);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(r.Frame(video), "");  // nothing changed
  video.at(10, 2) = Cell{0xDB, 0x1E};
  video.CursorColumn = 0;
  video.CursorRow = 0;
  EXPECT_EQ(r.Frame(video), "\x1b[3;11H\x1b[0;93;44m\xe2\x96\x88\x1b[1;1H");
}

TEST(Renderer, ASmallerTerminalShowsTheTopLeftPart) {
  VideoMemory video;
  Renderer r;
  r.SetSize(40, 10);
  r.Frame(video);
  video.at(50, 2).Ch = 'x';
  video.at(5, 20).Ch = 'y';
  video.at(5, 2).Ch = 'z';
  std::string out = r.Frame(video);
  EXPECT_EQ(out.find('x'), std::string::npos);
  EXPECT_EQ(out.find('y'), std::string::npos);
  EXPECT_NE(out.find('z'), std::string::npos);
}

TEST(Renderer, BlinkAndBellAndControlGlyphs) {
  VideoMemory video;
  Renderer r;
  r.Frame(video);
  video.at(0, 0) = Cell{0x01, 0x84};
  video.PendingBells = 2;
  std::string out = r.Frame(video);
  EXPECT_NE(out.find("\x1b[0;31;40;5m\xe2\x98\xba"), std::string::npos);
  EXPECT_NE(out.find("\a\a"), std::string::npos);
  EXPECT_EQ(out.find('\x01'), std::string::npos);
  EXPECT_EQ(video.PendingBells, 0);
}

}  // namespace
}  // namespace zw::platform
