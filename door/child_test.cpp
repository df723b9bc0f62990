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
#include "platform/os/process.h"
#include "tests/support/scripted_keyboard.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

// The door's machine on the real clock: the limits of a transfer are
// counted in the time its program really takes.
struct RealTimeMachine {
  platform::SystemClock Clock;
  platform::VideoMemory Video;
  testing::ScriptedKeyboard Keyboard;
  platform::ExitChain Exits;
  platform::Machine Machine{.Clock = Clock,
                            .Video = Video,
                            .Keyboard = Keyboard,
                            .Exits = Exits,
                            .ScreenPresent = true,
                            .KeyboardPresent = true};
};

// A door whose caller is on a real socket, as /H hands it over.
template <typename MachineBase>
struct SocketDoorOn : MachineBase {
  int Caller = -1, DoorEnd = -1;
  door::Door Door{MachineBase::Machine};
  explicit SocketDoorOn(bool telnet = true) {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    DoorEnd = fds[0];
    Caller = fds[1];
    std::string error;
    Door.Line = platform::OpenHandleLine(DoorEnd, telnet, error);
    EXPECT_TRUE(Door.Line) << error;
    Door.Channel.Backend = std::make_unique<testing::LineBackend>(*Door.Line);
    Door.Session.LocalOnly = false;
  }
  // The caller's telnet program agrees to BINARY both ways for the transfer.
  void AgreeToBinary() { EXPECT_EQ(send(Caller, "\xff\xfd\x00\xff\xfb\x00\xff\xfc\x06", 9, 0), 9); }
  ~SocketDoorOn() {
    Door.Channel.Backend.reset();
    Door.Line.reset();
    close(DoorEnd);
    close(Caller);
  }
  std::string Received() {
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = recv(Caller, buf, sizeof buf, MSG_DONTWAIT)) > 0;) got.append(buf, static_cast<size_t>(n));
    return got;
  }
};
using SocketDoor = SocketDoorOn<testing::TestMachine>;
using RealTimeDoor = SocketDoorOn<RealTimeMachine>;

TEST(RunProgramOnLine, TheProgramHasTheLineAndTheDoorGetsItBackNonBlocking) {
  testing::TempDir dir;
  SocketDoor t;
  t.AgreeToBinary();
  int code = RunProgramOnLine(t.Door, {"/bin/sh", "-c", "printf 'sent\\r'; exit 3"}, dir.path()).Code;
  EXPECT_EQ(code, 3);
  EXPECT_EQ(t.Received(), std::string("\xff\xfb\x00\xff\xfd\x00\xff\xfd\x06sent\r", 14));
  // Blocking, the next read of the line would wait for the caller's next key.
  EXPECT_NE(fcntl(t.DoorEnd, F_GETFL) & O_NONBLOCK, 0);
  t.Door.Line->Pump();  // returns at once with nothing there
  EXPECT_FALSE(t.Door.Line->InputWaiting());
  ASSERT_EQ(send(t.Caller, "k", 1, 0), 1);
  for (int i = 0; i < 200 && !t.Door.Line->InputWaiting(); ++i) {
    usleep(1000);
    t.Door.Line->InputReady();
    t.Door.Line->Pump();
  }
  EXPECT_EQ(t.Door.Line->TakeByte(), 'k');
  t.Door.Line->Flush(100);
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
    t.Door.Session.TransferIdleSeconds = 1;
    auto started = std::chrono::steady_clock::now();
    ProgramRun run = RunProgramOnLine(t.Door, {"/bin/sh", "-c", "echo $$ > pid; exec sleep 30"}, dir.path());
    double took = Seconds(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(run.End, ProgramEnd::Idle) << telnet;
    EXPECT_EQ(run.Code, -1) << telnet;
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
    t.Door.Session.TransferIdleSeconds = 1;
    // One byte every 400 ms: the five take longer than the idle limit.
    std::thread caller([&t] {
      for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        if (send(t.Caller, "k", 1, MSG_NOSIGNAL) != 1) return;
      }
    });
    ProgramRun run = RunProgramOnLine(t.Door, {"/bin/sh", "-c", "head -c 5 > got"}, dir.path());
    caller.join();
    EXPECT_EQ(run.End, ProgramEnd::Ended) << telnet;
    EXPECT_EQ(run.Code, 0) << telnet;
    EXPECT_EQ(dir.Read("got"), "kkkkk") << telnet;
  }
}

TEST(RunProgramOnLine, AnUploadThatHoldsMoreThanItMayIsStopped) {
  testing::TempDir dir;
  RealTimeDoor t;
  t.AgreeToBinary();
  // One file cut at the limit, then many small ones that together pass it.
  ProgramRun run = RunProgramOnLine(t.Door,
                                    {"/bin/sh", "-c",
                                     "echo $$ > pid; head -c 100000 /dev/zero > big; i=0; while [ $i -lt 500 ]; do "
                                     "head -c 300 /dev/zero > s$i; i=$((i+1)); "
                                     "sleep 0.01; done; sleep 30"},
                                    dir.path(), 1000);
  EXPECT_EQ(run.End, ProgramEnd::TooLarge);
  EXPECT_EQ(std::filesystem::file_size(dir.path() + "/big"), 1001u) << "one byte past the limit shows it";
  EXPECT_FALSE(Running(PidIn(dir.path() + "/pid")));
}

// Empty files cost no bytes but an entry each, and the file system has only
// so many: a batch of thousands is stopped as one too large is.
TEST(RunProgramOnLine, AnUploadOfMoreEntriesThanItMayHoldIsStopped) {
  testing::TempDir dir;
  RealTimeDoor t;
  t.AgreeToBinary();
  ProgramRun run = RunProgramOnLine(t.Door,
                                    {"/bin/sh", "-c",
                                     "echo $$ > pid; mkdir d; i=0; while [ $i -lt 3000 ]; do : > d/e$i; "
                                     "i=$((i+1)); done; sleep 30"},
                                    dir.path(), 1000);
  EXPECT_EQ(run.End, ProgramEnd::TooMany);
  EXPECT_FALSE(Running(PidIn(dir.path() + "/pid")));
  EXPECT_GT(platform::TreeUse(dir.path()).Entries, kMaxUploadEntries);
}

// The time limit ends the program and then the call, as a time-out does.
TEST(RunProgramOnLine, TheTimeLimitEndsTheProgramAndTheCall) {
  testing::TempDir dir;
  RealTimeDoor t(false);
  t.Door.Session.StatusLineOn = true;
  t.Door.Session.TimeLimit = 0;
  auto started = std::chrono::steady_clock::now();
  int code = -1;
  try {
    RunProgramOnLine(t.Door, {"/bin/sh", "-c", "echo $$ > pid; sleep 30 & echo $! > left; wait"}, dir.path());
  } catch (const platform::ProgramExit& e) {
    code = e.Code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_LT(Seconds(std::chrono::steady_clock::now() - started).count(), 5.0);
  EXPECT_FALSE(Running(PidIn(dir.path() + "/pid")));
  EXPECT_FALSE(Running(PidIn(dir.path() + "/left")));
  t.Door.Line->Flush(1000);
  EXPECT_EQ(t.Received(), "\r\n") << "the time-out's empty line";
}

}  // namespace
}  // namespace zw::door
