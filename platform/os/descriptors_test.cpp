#include "platform/os/descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace zw::platform {
namespace {

std::string ReadAll(int fd) {
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  return out;
}

// One standard stream replaced by a socket for the life of the object.
struct OnSocket {
  int Stream, Saved, Other = -1, Fds[2] = {-1, -1};
  explicit OnSocket(int which) : Stream(which), Saved(dup(which)) {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, Fds), 0);
    EXPECT_EQ(dup2(Fds[0], Stream), Stream);
  }
  ~OnSocket() {
    dup2(Saved, Stream);
    for (int fd : {Saved, Fds[0], Fds[1]}) close(fd);
  }
};

TEST(Descriptors, WhichStandardStreamsAreTheLine) {
  EXPECT_FALSE(StandardStreamsOnHandle(-1).Input || StandardStreamsOnHandle(-1).Output ||
               StandardStreamsOnHandle(-1).Error);
  {
    // The line handed over on another descriptor that leads to the same socket.
    OnSocket err(kStandardError);
    int line = dup(err.Fds[0]);
    StreamsOnLine on = StandardStreamsOnHandle(line);
    close(line);
    EXPECT_TRUE(on.Error);
    EXPECT_FALSE(on.Input);
    EXPECT_FALSE(on.Output);
  }
  {
    OnSocket in(kStandardInput), out(kStandardOutput);
    StreamsOnLine zero = StandardStreamsOnHandle(0);  // /H0: standard input and output
    EXPECT_TRUE(zero.Input);
    EXPECT_TRUE(zero.Output);
    StreamsOnLine other = StandardStreamsOn(in.Fds[1], in.Fds[1]);  // the far end is another socket
    EXPECT_FALSE(other.Input || other.Output);
  }
}

TEST(Descriptors, WriteSomeNeverWaitsAndSeesThePeerGo) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);  // blocking, as a line may be
  std::string data(4 << 20, 'x');
  EXPECT_TRUE(WriteSome(fds[0], data));
  EXPECT_FALSE(data.empty());  // the socket is full: the rest stays
  EXPECT_LT(data.size(), size_t{4 << 20});
  close(fds[1]);
  EXPECT_FALSE(WriteSome(fds[0], data));  // no SIGPIPE either
  close(fds[0]);
}

TEST(Descriptors, WriteSomeAndWriteAllOnAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string data = "some";
  EXPECT_TRUE(WriteSome(fds[1], data));
  EXPECT_EQ(data, "");
  WriteAll(fds[1], " more");
  close(fds[1]);
  EXPECT_EQ(ReadAll(fds[0]), "some more");
  close(fds[0]);
}

TEST(Descriptors, ASocketPairForAChild) {
  SocketPair pair;
  EXPECT_FALSE(pair.isOpen());
  ASSERT_TRUE(pair.Open());
  EXPECT_TRUE(fcntl(pair.doorEnd(), F_GETFD) & FD_CLOEXEC);
  EXPECT_TRUE(fcntl(pair.childEnd(), F_GETFD) & FD_CLOEXEC);
  WriteAll(pair.childEnd(), "hello");
  pair.CloseChildEnd();
  EXPECT_EQ(pair.childEnd(), -1);
  EXPECT_EQ(ReadAll(pair.doorEnd()), "hello");  // and then the end of input
  int door = pair.doorEnd();
  pair.Close();
  EXPECT_FALSE(pair.isOpen());
  EXPECT_EQ(fcntl(door, F_GETFD), -1);
}

}  // namespace
}  // namespace zw::platform
