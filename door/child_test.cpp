#include "door/child.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/fd_line.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

// A door whose caller is on a real socket, as /H hands it over.
struct SocketDoor : testing::TestMachine {
  int caller = -1, doorEnd = -1;
  Door door{machine};
  SocketDoor() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    doorEnd = fds[0];
    caller = fds[1];
    std::string error;
    door.line = platform::OpenHandleLine(doorEnd, true, error);
    EXPECT_TRUE(door.line) << error;
    door.session.LocalOnly = false;
  }
  ~SocketDoor() {
    door.line.reset();
    close(doorEnd);
    close(caller);
  }
  std::string Received() {
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = recv(caller, buf, sizeof buf, MSG_DONTWAIT)) > 0;) got.append(buf, static_cast<size_t>(n));
    return got;
  }
};

TEST(RunProgramOnLine, TheProgramHasTheLineAndTheDoorGetsItBackNonBlocking) {
  testing::TempDir dir;
  SocketDoor t;
  // The caller's telnet program agrees to BINARY both ways for the transfer.
  ASSERT_EQ(send(t.caller, "\xff\xfd\x00\xff\xfb\x00\xff\xfc\x06", 9, 0), 9);
  int code = RunProgramOnLine(t.door, {"/bin/sh", "-c", "printf 'sent\\r'; exit 3"}, dir.path()).code;
  EXPECT_EQ(code, 3);
  EXPECT_EQ(t.Received(), std::string("\xff\xfb\x00\xff\xfd\x00\xff\xfd\x06sent\r", 14));
  // Blocking, the next read of the line would wait for the caller's next key.
  EXPECT_NE(fcntl(t.doorEnd, F_GETFL) & O_NONBLOCK, 0);
  t.door.line->Pump();  // returns at once with nothing there
  EXPECT_FALSE(t.door.line->InputWaiting());
  ASSERT_EQ(send(t.caller, "k", 1, 0), 1);
  for (int i = 0; i < 200 && !t.door.line->InputWaiting(); ++i) {
    usleep(1000);
    t.door.line->InputReady();
    t.door.line->Pump();
  }
  EXPECT_EQ(t.door.line->TakeByte(), 'k');
  t.door.line->Flush(100);
  EXPECT_EQ(t.Received(), std::string("\xff\xfc\x00\xff\xfe\x00", 6)) << "BINARY ends with the transfer";
}

}  // namespace
}  // namespace zw::door
