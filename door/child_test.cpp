#include "door/child.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/line/fd_line.h"
#include "platform/os/exit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

// The door's machine on the real clock: the limits of a transfer are
// counted in the time its program really takes.
struct RealTimeMachine {
  platform::SystemClock clock;
  platform::VideoMemory video;
  platform::ScriptedKeyboard keyboard;
  platform::ExitChain exits;
  platform::Machine machine{clock, video, keyboard, exits, nullptr, {}, {}, true, true};
};

// A door whose caller is on a real socket, as /H hands it over.
template <typename MachineBase>
struct SocketDoorOn : MachineBase {
  int caller = -1, doorEnd = -1;
  Door door{MachineBase::machine};
  explicit SocketDoorOn(bool telnet = true) {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    doorEnd = fds[0];
    caller = fds[1];
    std::string error;
    door.line = platform::OpenHandleLine(doorEnd, telnet, error);
    EXPECT_TRUE(door.line) << error;
    door.channel.backend = std::make_unique<testing::LineBackend>(*door.line);
    door.session.LocalOnly = false;
  }
  // The caller's telnet program agrees to BINARY both ways for the transfer.
  void AgreeToBinary() { EXPECT_EQ(send(caller, "\xff\xfd\x00\xff\xfb\x00\xff\xfc\x06", 9, 0), 9); }
  ~SocketDoorOn() {
    door.channel.backend.reset();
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
using SocketDoor = SocketDoorOn<testing::TestMachine>;
using RealTimeDoor = SocketDoorOn<RealTimeMachine>;

TEST(RunProgramOnLine, TheProgramHasTheLineAndTheDoorGetsItBackNonBlocking) {
  testing::TempDir dir;
  SocketDoor t;
  t.AgreeToBinary();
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


using Seconds = std::chrono::duration<double>;

// The process the shell wrote into the file, once it is there.
int PidIn(const std::string& path) {
  int pid = 0;
  for (int i = 0; i < 300 && pid <= 0; ++i) {
    std::ifstream(path) >> pid;
    if (pid <= 0) usleep(10000);
  }
  return pid;
}

bool Running(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  return stat && close != std::string::npos && text.compare(close + 2, 1, "Z") != 0;
}

// Through the door's relay (a telnet line) and on the line itself.
TEST(RunProgramOnLine, ATransferThroughWhichNothingPassesEnds) {
  for (bool telnet : {true, false}) {
    testing::TempDir dir;
    RealTimeDoor t(telnet);
    if (telnet) t.AgreeToBinary();
    t.door.session.TransferIdleSeconds = 1;
    auto started = std::chrono::steady_clock::now();
    ProgramRun run = RunProgramOnLine(t.door, {"/bin/sh", "-c", "echo $$ > pid; exec sleep 30"}, dir.path());
    double took = Seconds(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(run.end, ProgramEnd::Idle) << telnet;
    EXPECT_EQ(run.code, -1) << telnet;
    EXPECT_GE(took, 1.0) << telnet;
    EXPECT_LT(took, 5.0) << telnet;
    EXPECT_FALSE(Running(PidIn(dir.path() + "/pid"))) << telnet;
  }
}

TEST(RunProgramOnLine, ACallerWhoKeepsSendingIsNoIdleTransfer) {
  for (bool telnet : {true, false}) {
    testing::TempDir dir;
    RealTimeDoor t(telnet);
    if (telnet) t.AgreeToBinary();
    t.door.session.TransferIdleSeconds = 1;
    // One byte every 400 ms: the five take longer than the idle limit.
    std::thread caller([&t] {
      for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        if (send(t.caller, "k", 1, MSG_NOSIGNAL) != 1) return;
      }
    });
    ProgramRun run = RunProgramOnLine(t.door, {"/bin/sh", "-c", "head -c 5 > got"}, dir.path());
    caller.join();
    EXPECT_EQ(run.end, ProgramEnd::Ended) << telnet;
    EXPECT_EQ(run.code, 0) << telnet;
    EXPECT_EQ(dir.Read("got"), "kkkkk") << telnet;
  }
}

TEST(RunProgramOnLine, AnUploadThatHoldsMoreThanItMayIsStopped) {
  testing::TempDir dir;
  RealTimeDoor t;
  t.AgreeToBinary();
  // One file cut at the limit, then many small ones that together pass it.
  ProgramRun run = RunProgramOnLine(t.door,
                                    {"/bin/sh", "-c",
                                     "echo $$ > pid; head -c 100000 /dev/zero > big; i=0; while [ $i -lt 500 ]; do "
                                     "head -c 300 /dev/zero > s$i; i=$((i+1)); "
                                     "sleep 0.01; done; sleep 30"},
                                    dir.path(), 1000);
  EXPECT_EQ(run.end, ProgramEnd::TooLarge);
  EXPECT_EQ(std::filesystem::file_size(dir.path() + "/big"), 1001u) << "one byte past the limit shows it";
  EXPECT_FALSE(Running(PidIn(dir.path() + "/pid")));
}

// The time limit ends the program and then the call, as a time-out does.
TEST(RunProgramOnLine, TheTimeLimitEndsTheProgramAndTheCall) {
  testing::TempDir dir;
  RealTimeDoor t(false);
  t.door.session.StatusLineOn = true;
  t.door.session.TimeLimit = 0;
  auto started = std::chrono::steady_clock::now();
  int code = -1;
  try {
    RunProgramOnLine(t.door, {"/bin/sh", "-c", "echo $$ > pid; sleep 30 & echo $! > left; wait"}, dir.path());
  } catch (const platform::ProgramExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_LT(Seconds(std::chrono::steady_clock::now() - started).count(), 5.0);
  EXPECT_FALSE(Running(PidIn(dir.path() + "/pid")));
  EXPECT_FALSE(Running(PidIn(dir.path() + "/left")));
  t.door.line->Flush(1000);
  EXPECT_EQ(t.Received(), "\r\n") << "the time-out's empty line";
}

}  // namespace
}  // namespace zw::door
