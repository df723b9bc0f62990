/*
 * Checks the queue of unsent messages without any socket: messages go in through Put, and Drain
 * plays the watcher by taking bytes from Front and reporting them to Consumed. Times are plain
 * numbers passed in, so nothing waits.
 */
#include "platform/nodes/watcher_output.h"

#include <gtest/gtest.h>

#include "platform/nodes/node_protocol.h"

namespace zw::platform {
namespace {

using Kind = WatcherOutput::Kind;

std::string Screen(char fill, int bells = 0) {
  VideoMemory video;
  for (int r = 0; r < VideoMemory::kRows; ++r) {
    for (int c = 0; c < VideoMemory::kColumns; ++c) video.at(c, r).Ch = static_cast<uint8_t>(fill);
  }
  return EncodeScreen(video, bells);
}

// Everything the watcher would read, taking at most `chunk` bytes a write.
std::string Drain(WatcherOutput& out, size_t chunk = 1 << 20) {
  std::string got;
  while (!out.empty()) {
    std::string_view front = out.Front();
    size_t n = std::min(chunk, front.size());
    // Copied before Consumed, which may remove the entry that the view points into.
    got.append(front.substr(0, n));
    out.Consumed(n, 0);
  }
  return got;
}

TEST(WatcherOutput, AThousandScreensForAWatcherThatReadsNothingHoldOne) {
  WatcherOutput out;
  out.Put(Kind::Once, EncodeHello(), 0);
  for (int i = 0; i < 1000; ++i) out.Put(Kind::Screen, Screen(static_cast<char>('a' + i % 26)), 0);
  EXPECT_LE(out.size(), EncodeHello().size() + Screen('x').size());
  // The last screen is number 999, and 999 % 26 is 11, so it is filled with 'l'.
  EXPECT_EQ(Drain(out), EncodeHello() + Screen(static_cast<char>('a' + 999 % 26)));
}

TEST(WatcherOutput, AScreenHalfWrittenIsFinishedBeforeTheNewestOne) {
  WatcherOutput out;
  out.Put(Kind::Screen, Screen('a'), 0);
  std::string first(out.Front().substr(0, 100));
  out.Consumed(100, 0);
  out.Put(Kind::Screen, Screen('b'), 0);
  // Replaces 'b', of which nothing has left; 'a' has 100 bytes out and must be finished.
  out.Put(Kind::Screen, Screen('c'), 0);
  EXPECT_EQ(first + Drain(out, 333), Screen('a') + Screen('c'));
}

TEST(WatcherOutput, TheNewestStatusReplacesOneWaitingAndKeepsItsPlace) {
  NodeStatus s;
  s.Doing = "menu";
  WatcherOutput out;
  out.Put(Kind::Once, EncodeHello(), 0);
  out.Put(Kind::Status, EncodeStatus(s), 0);
  out.Put(Kind::Screen, Screen('a'), 0);
  s.Doing = "chooser";
  out.Put(Kind::Status, EncodeStatus(s), 0);
  EXPECT_EQ(Drain(out), EncodeHello() + EncodeStatus(s) + Screen('a'));
}

TEST(WatcherOutput, AReplacedScreenLeavesItsBellsToTheNewOne) {
  WatcherOutput out;
  out.Put(Kind::Screen, Screen('a', 2), 0);
  out.Put(Kind::Screen, Screen('b', 1), 0);
  std::string got = Drain(out);
  EXPECT_EQ(static_cast<uint8_t>(got[kScreenBellsAt]), 3);
  // The first cell's character lies three bytes past the bell count.
  EXPECT_EQ(got[kScreenBellsAt + 1 + 2], 'b');
}

TEST(WatcherOutput, StalledOnlyWhenBytesWaitWithoutAnyLeaving) {
  WatcherOutput out(0);
  EXPECT_FALSE(out.Stalled(100000, 10000));  // nothing to send
  out.Put(Kind::Screen, Screen('a'), 50000);
  // The wait runs from the Put at 50000, not from construction at 0: 9999 ms is one short of the
  // limit.
  EXPECT_FALSE(out.Stalled(59999, 10000));
  out.Consumed(10, 59999);  // some left: the clock starts again
  EXPECT_FALSE(out.Stalled(69998, 10000));
  // 69999 - 59999 is exactly 10000, and reaching the limit is enough.
  EXPECT_TRUE(out.Stalled(69999, 10000));
}

}  // namespace
}  // namespace zw::platform
