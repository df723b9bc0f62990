/*
 * Plays the watcher at the other end of a published node: a test connects to its Unix socket,
 * sends protocol messages and reads back what the server sent. It gives the server its turn
 * through Serve after connecting and after sending, before it looks for the effect.
 */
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

// Node 4 with sockets allowed and its start set to the test clock, so elapsed time counts from
// zero. Headless makes notices go to the log, where the first test looks for them.
struct WatchedDoor : testing::TestDoor {
  testing::TempDir Dir;
  WatchedDoor() {
    Machine.NodeSockets = true;
    Door.Session.NodeDirectory = ".zarnword-nodes";
    Door.Session.NodeNumber = 4;
    auto now = Clock.Now();  // the call begins now
    Door.Session.Start = StartTime{static_cast<int16_t>(now.Hour), static_cast<int16_t>(now.Minute),
                                   static_cast<int16_t>(now.Second)};
    Headless();
  }
  void Serve() {
    std::vector<pollfd> fds;
    platform::PollSource* sources[] = {WatchSource(Door)};
    platform::PollWith(fds, sources, 50);
  }
};

// A watcher's messages, as far as they have come.
std::vector<platform::MessageReader::Message> Received(int fd, platform::MessageReader& reader) {
  // MSG_DONTWAIT ends the loop as soon as nothing is queued, so the test does not block here.
  char buf[65536];
  ssize_t n;
  while ((n = recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) reader.Feed(std::string_view(buf, static_cast<size_t>(n)));
  std::vector<platform::MessageReader::Message> out;
  while (auto m = reader.Next()) out.push_back(*m);
  return out;
}

void Send(int fd, uint8_t type, std::string_view payload = {}) {
  std::string m = platform::EncodeMessage(type, payload);
  // MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE that would kill the
  // test run.
  ASSERT_EQ(send(fd, m.data(), m.size(), MSG_NOSIGNAL), static_cast<ssize_t>(m.size()));
}

TEST(Watch, AnUnsafeDirectoryIsSaidAndTheCallGoesOnUnwatched) {
  WatchedDoor t;
  ASSERT_EQ(mkdir(".zarnword-nodes", 0700), 0);
  // A separate chmod is needed because the umask would strip bits from the mode given to mkdir.
  ASSERT_EQ(chmod(".zarnword-nodes", 0777), 0);
  PublishNode(t.Door);
  EXPECT_FALSE(t.Door.Watch.Server);
  ASSERT_EQ(t.Logged.size(), 1u);
  EXPECT_EQ(t.Logged[0].rfind("Node 4 is not published for watching: .zarnword-nodes is writable by others", 0), 0u)
      << t.Logged[0];
  t.Keyboard.Type("x");
  EXPECT_EQ(WaitKey(t.Door), 'x');
}

TEST(Watch, TheStatusSaysWhoWhatAndHowLong) {
  WatchedDoor t;
  t.Door.Session.StatusLineOn = true;
  // The 90 seconds pass before publishing, so the status must count from the call's start, not
  // from the socket's.
  t.Clock.Advance(90 * 1000);
  PublishNode(t.Door);
  ASSERT_TRUE(t.Door.Watch.Server);
  ReportActivity(t.Door, "main menu");
  platform::NodeStatus s = t.Door.Watch.Server->Status();
  EXPECT_EQ(s.Node, 4);
  EXPECT_EQ(s.Caller, "JOHN DOE");
  EXPECT_EQ(s.Doing, "main menu");
  EXPECT_EQ(s.CallSeconds, 90);
  EXPECT_EQ(s.SecondsLeft, 60 * 60 - 90);
  t.Door.Session.StatusLineOn = false;  // no limit is kept then
  EXPECT_EQ(t.Door.Watch.Server->Status().SecondsLeft, -1);
  RunExitHandler(t.Door);
  EXPECT_FALSE(t.Door.Watch.Server);
  struct stat st {};
  EXPECT_NE(stat(".zarnword-nodes/node4.sock", &st), 0) << "the socket goes with the call";
}

TEST(Watch, AWatchersKeysAreTheSysopsAndAnExtendedKeyStaysWhole) {
  WatchedDoor t;
  PublishNode(t.Door);
  ASSERT_TRUE(t.Door.Watch.Server);
  int fd = testing::ConnectUnixSocket(t.Door.Watch.Server->path());
  ASSERT_GE(fd, 0);
  t.Serve();
  Send(fd, platform::message::kTake);
  // The explicit length keeps the leading 0 byte, at which a plain C string would end.
  Send(fd, platform::message::kKeys, std::string("\0Hq", 3));
  t.Serve();
  EXPECT_TRUE(LocalKeyPressed(t.Door));
  EXPECT_EQ(ReadSysopKey(t.Door), 0);
  t.Keyboard.Type("a");  // the sysop at the keyboard types between the two halves
  // The 0 came from the watcher, so its scan code is due before the waiting 'a'.
  EXPECT_EQ(ReadSysopKey(t.Door), 'H');
  EXPECT_EQ(ReadSysopKey(t.Door), 'a');  // the local keyboard goes first
  EXPECT_EQ(GetRawKey(t.Door), 'q');
  EXPECT_EQ(t.Sent(), "") << "the caller sees nothing of the watcher";

  // The watcher sees what the caller is doing change.
  platform::MessageReader reader(platform::kMaxNodePayload);
  // Reads away what has already come, so the loop below sees only later messages.
  Received(fd, reader);
  ReportActivity(t.Door, "playing Small one (ZWPUZZLE.TST)");
  PublishScreen(t.Door);
  std::string doing;
  for (const auto& m : Received(fd, reader)) {
    if (m.Type == platform::message::kStatus) doing = platform::DecodeStatus(m.Payload).Doing;
  }
  EXPECT_EQ(doing, "playing Small one (ZWPUZZLE.TST)");
  close(fd);
}

}  // namespace
}  // namespace zw::door
