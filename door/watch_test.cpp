#include "door/watch.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "door/console.h"
#include "door/door.h"
#include "door/session_control.h"
#include "platform/nodes/node_protocol.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"
#include "tests/support/unix_socket.h"

namespace zw::door {
namespace {

struct WatchedDoor : testing::TestDoor {
  testing::TempDir dir;
  WatchedDoor() {
    machine.nodeSockets = true;
    door.session.NodeDirectory = ".zarnword-nodes";
    door.session.NodeNumber = 4;
    auto now = clock.Now();  // the call begins now
    door.session.Start = StartTime{static_cast<int16_t>(now.hour), static_cast<int16_t>(now.minute),
                                   static_cast<int16_t>(now.second)};
    Headless();
  }
  void Serve() {
    std::vector<pollfd> fds;
    platform::PollSource* sources[] = {WatchSource(door)};
    platform::PollWith(fds, sources, 50);
  }
};

// A watcher's messages, as far as they have come.
std::vector<platform::MessageReader::Message> Received(int fd, platform::MessageReader& reader) {
  char buf[65536];
  ssize_t n;
  while ((n = recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) reader.Feed(std::string_view(buf, static_cast<size_t>(n)));
  std::vector<platform::MessageReader::Message> out;
  while (auto m = reader.Next()) out.push_back(*m);
  return out;
}

void Send(int fd, uint8_t type, std::string_view payload = {}) {
  std::string m = platform::EncodeMessage(type, payload);
  ASSERT_EQ(send(fd, m.data(), m.size(), MSG_NOSIGNAL), static_cast<ssize_t>(m.size()));
}

TEST(Watch, AnUnsafeDirectoryIsSaidAndTheCallGoesOnUnwatched) {
  WatchedDoor t;
  ASSERT_EQ(mkdir(".zarnword-nodes", 0700), 0);
  ASSERT_EQ(chmod(".zarnword-nodes", 0777), 0);
  PublishNode(t.door);
  EXPECT_FALSE(t.door.watch.server);
  ASSERT_EQ(t.logged.size(), 1u);
  EXPECT_EQ(t.logged[0].rfind("Node 4 is not published for watching: .zarnword-nodes is writable by others", 0), 0u)
      << t.logged[0];
  t.keyboard.Type("x");
  EXPECT_EQ(WaitKey(t.door), 'x');
}

TEST(Watch, TheStatusSaysWhoWhatAndHowLong) {
  WatchedDoor t;
  t.door.session.StatusLineOn = true;
  t.clock.Advance(90 * 1000);
  PublishNode(t.door);
  ASSERT_TRUE(t.door.watch.server);
  ReportActivity(t.door, "main menu");
  platform::NodeStatus s = t.door.watch.server->status();
  EXPECT_EQ(s.node, 4);
  EXPECT_EQ(s.caller, "JOHN DOE");
  EXPECT_EQ(s.doing, "main menu");
  EXPECT_EQ(s.callSeconds, 90);
  EXPECT_EQ(s.secondsLeft, 60 * 60 - 90);
  t.door.session.StatusLineOn = false;  // no limit is kept then
  EXPECT_EQ(t.door.watch.server->status().secondsLeft, -1);
  RunExitHandler(t.door);
  EXPECT_FALSE(t.door.watch.server);
  struct stat st {};
  EXPECT_NE(stat(".zarnword-nodes/node4.sock", &st), 0) << "the socket goes with the call";
}

TEST(Watch, AWatchersKeysAreTheSysopsAndAnExtendedKeyStaysWhole) {
  WatchedDoor t;
  PublishNode(t.door);
  ASSERT_TRUE(t.door.watch.server);
  int fd = testing::ConnectUnixSocket(t.door.watch.server->path());
  ASSERT_GE(fd, 0);
  t.Serve();
  Send(fd, platform::message::kTake);
  Send(fd, platform::message::kKeys, std::string("\0Hq", 3));
  t.Serve();
  EXPECT_TRUE(LocalKeyPressed(t.door));
  EXPECT_EQ(ReadSysopKey(t.door), 0);
  t.keyboard.Type("a");  // the sysop at the keyboard types between the two halves
  EXPECT_EQ(ReadSysopKey(t.door), 'H');
  EXPECT_EQ(ReadSysopKey(t.door), 'a');  // the local keyboard goes first
  EXPECT_EQ(GetRawKey(t.door), 'q');
  EXPECT_EQ(t.Sent(), "") << "the caller sees nothing of the watcher";

  // The watcher sees what the caller is doing change.
  platform::MessageReader reader(platform::kMaxNodePayload);
  Received(fd, reader);
  ReportActivity(t.door, "playing Small one (ZWPUZZLE.TST)");
  PublishScreen(t.door);
  std::string doing;
  for (const auto& m : Received(fd, reader)) {
    if (m.type == platform::message::kStatus) doing = platform::DecodeStatus(m.payload).doing;
  }
  EXPECT_EQ(doing, "playing Small one (ZWPUZZLE.TST)");
  close(fd);
}

}  // namespace
}  // namespace zw::door
