#include "platform/line/relay.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/os/process.h"
#include "tests/support/temp_dir.h"

namespace zw::platform {
namespace {

using namespace std::chrono_literals;

// A transfer's session: BINARY both ways, as a peer that answered the offers leaves it.
TelnetSession BinarySession() {
  TelnetSession session(false);
  session.set_transfer(true);
  std::string offers, answers, data;
  session.options().Ask(TelnetOptions::Side::Door, telnet::kBinary, true, offers);
  session.options().Ask(TelnetOptions::Side::Peer, telnet::kBinary, true, offers);
  session.Receive("\xff\xfd\x00\xff\xfb\x00", data, answers);
  return session;
}

// A caller on a socket, and a program on its own socket pair, as the door
// runs a transfer program on a telnet line.
struct Relay {
  int Caller = -1, Line = -1, Child = -1, Program = -1;
  TelnetSession Session = BinarySession();
  Relay() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    Line = fds[0];
    Caller = fds[1];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    Child = fds[0];
    Program = fds[1];
  }
  ~Relay() {
    for (int fd : {Caller, Line, Child, Program})
      if (fd >= 0) close(fd);
  }
  // Starts the shell text on the program's end and relays until it is done.
  std::future<int> Run(const std::string& script) {
    ChildSpec spec;
    spec.Argv = {"/bin/sh", "-c", script};
    spec.Input = spec.Output = Program;
    int pid = StartChild(spec);
    EXPECT_GT(pid, 0);
    close(Program);
    Program = -1;
    return std::async(std::launch::async,
                      [this, pid] { return RelayTelnetChild(pid, Child, Line, Line, "", Session); });
  }
  // Everything the caller gets until `want` bytes are there or the wait ends.
  std::string Receive(size_t want, std::chrono::seconds wait) {
    std::string got;
    char buf[65536];
    auto until = std::chrono::steady_clock::now() + wait;
    while (got.size() < want && std::chrono::steady_clock::now() < until) {
      pollfd p{Caller, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      ssize_t n = recv(Caller, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
};

TEST(RelayTelnetChild, AProgramThatWritesAndEndsReachesASlowCallerWhole) {
  testing::TempDir dir;
  const std::string done = dir.path() + "/done";
  Relay r;
  // 3,000,000 bytes of 'x' and then a marker file; far more than both socket
  // buffers hold, so the program can only finish as the caller reads.
  auto code = r.Run("head -c 3000000 /dev/zero | tr '\\0' x; touch " + done);
  std::this_thread::sleep_for(700ms);
  struct stat st;
  EXPECT_NE(stat(done.c_str(), &st), 0) << "the door took the program's whole output while the caller read nothing";
  std::string got = r.Receive(3000000, 60s);
  ASSERT_EQ(code.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(code.get(), 0);
  EXPECT_EQ(got.size(), 3000000u);
  EXPECT_EQ(got.find_first_not_of('x'), std::string::npos);
}

TEST(RelayTelnetChild, ByteFFIsDoubledForTheCaller) {
  Relay r;
  auto code = r.Run("printf 'a\\377b'");
  std::string got = r.Receive(4, 10s);
  ASSERT_EQ(code.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(code.get(), 0);
  EXPECT_EQ(got, std::string("a\xff\xff"
                             "b"));
}

TEST(RelayTelnetChild, ACallerWhoHangsUpDoesNotHoldUpTheProgram) {
  Relay r;
  auto code = r.Run("head -c 3000000 /dev/zero; exit 4");
  std::this_thread::sleep_for(200ms);
  close(r.Caller);
  r.Caller = -1;
  ASSERT_EQ(code.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(code.get(), 4);
}

TEST(RelayTelnetChild, AHangUpSignalEndsTheProgram) {
  Relay r;
  ChildSpec spec;
  spec.Argv = {"/bin/sh", "-c", "sleep 60; :"};
  spec.Input = spec.Output = r.Program;
  int pid = StartChild(spec);
  ASSERT_GT(pid, 0);
  close(r.Program);
  r.Program = -1;
  auto started = std::chrono::steady_clock::now();
  auto stop = [&] { return std::chrono::steady_clock::now() - started > 100ms; };
  EXPECT_EQ(RelayTelnetChild(pid, r.Child, r.Line, r.Line, "", r.Session, stop), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

}  // namespace
}  // namespace zw::platform
