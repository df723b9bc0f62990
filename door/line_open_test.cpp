/*
 * Drives OpenCallChannel as start-up does and checks what it leaves: the port, the back end, the
 * kind of line, and the text shown to the sysop on a refusal. The lines that open are real
 * descriptors, a socket pair or a pseudo-terminal, with the test holding the far end as the
 * caller. Refusals are read back from the rows of the test machine's screen. The last test leaves
 * out the opening and builds the drivers by hand over a line that never takes a byte, so that on
 * the test clock only the time limit can end a wait.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include "door/console.h"
#include "door/door.h"
#include "door/line_open.h"
#include "door/session_control.h"
#include "door/wait.h"
#include "platform/line/fd_line.h"
#include "platform/os/exit.h"
#include "serial/fossil_driver.h"
#include "serial/uart_driver.h"
#include "tests/support/held_line.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

// A door ready for OpenCallChannel except for its line. Each test adds a LineHandle or a ComPort,
// which decides between the handed-over descriptor and the serial device.
struct LineDoor : testing::TestMachine {
  door::Door Door{Machine};
  LineDoor() {
    auto& s = Door.Session;
    s.PortBase = serial::kDefaultPortBase;
    s.PortIrq = serial::kDefaultPortIrq;
    s.Telnet = true;
    s.BaudRate = 38400;
  }
  // What StartDoor does once the drop file is read.
  bool Open() { return OpenCallChannel(Door); }
};

// Collects at least want bytes unless the far end closes or stays silent for two seconds. It
// returns what did arrive, so a short answer shows up in the caller's comparison instead of
// hanging the test. One read may bring more than want, which makes surplus output visible too.
std::string ReadSome(int fd, size_t want) {
  std::string got;
  char buf[4096];
  while (got.size() < want) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) break;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

// Lets the door idle in steps of 5 until a key gets through the driver, for at most 2000 rounds. A
// result of 0 means that no key came.
uint8_t KeyFromCaller(Door& door) {
  for (int i = 0; i < 2000; ++i) {
    IdleWait(door, 5);
    uint8_t key = 0;
    if (serial::CarrierDetected(door.Channel) && ReadRemoteKey(door, key)) return key;
  }
  return 0;
}

// Runs the whole life of a handed-over line through both drivers: open, output, input, hang-up.
// ComPort is left unset, and OpenCallerLine has to turn it into 1 before it checks the range.
TEST(OpenCallerLineTest, AHandedOverSocketBacksPortOne) {
  for (serial::SerialDriver driver : {serial::SerialDriver::Uart, serial::SerialDriver::Fossil}) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    LineDoor d;
    d.Door.Session.LineHandle = fds[0];
    d.Door.Session.UseFossil = driver == serial::SerialDriver::Fossil;
    ASSERT_TRUE(d.Open());
    EXPECT_EQ(d.Door.Session.ComPort, 1) << "a drop file that names no port";
    EXPECT_TRUE(d.Door.Channel.FossilReady);
    if (driver == serial::SerialDriver::Uart) {
      EXPECT_NE(dynamic_cast<serial::UartBackend*>(d.Door.Channel.Backend.get()), nullptr);
    } else {
      EXPECT_NE(dynamic_cast<serial::FossilBackend*>(d.Door.Channel.Backend.get()), nullptr);
    }
    auto* line = dynamic_cast<platform::FdLine*>(d.Door.Line.get());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->telnet());

    SendRemote(d.Door, "\x1b[1;33mZarn\xff");
    FlushOutput(d.Door);
    // Telnet doubles a data byte of 0xFF. The colour sequence is 7 bytes, the name 4 and the 0xFF
    // becomes 2, which makes the 13 asked for.
    EXPECT_EQ(ReadSome(fds[1], 13), "\x1b[1;33mZarn\xff\xff");
    // The first three bytes are a Telnet option command (IAC WILL ECHO). The line must take them
    // out, so the first key the door sees is the q behind them.
    ASSERT_EQ(write(fds[1], "\xff\xfb\x01q", 4), 4);
    EXPECT_EQ(KeyFromCaller(d.Door), 'q');

    close(fds[1]);
    bool gone = false;
    // The hang-up is noticed only as the door polls its line, so it gets up to 200 short waits to
    // show as a lost carrier.
    for (int i = 0; i < 200 && !gone; ++i) {
      IdleWait(d.Door, 5);
      gone = !serial::CarrierDetected(d.Door.Channel);
    }
    EXPECT_TRUE(gone) << "the caller hung up";
    d.Door.Line->Release();
    close(fds[0]);
  }
}

// Ports count from 1 and ComDevice from 0, so COM2 takes its device from entry 1. The
// pseudo-terminal's slave stands for the serial device, and the master end shows both the bytes
// and the speed set on it.
TEST(OpenCallerLineTest, ComDeviceNamesTheSerialDevice) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  LineDoor d;
  d.Door.Session.ComPort = 2;
  d.Door.Session.ComDevice[1] = ttyname(slave);
  d.Door.Session.BaudRate = 2400;
  ASSERT_TRUE(d.Open());
  auto* line = dynamic_cast<platform::FdLine*>(d.Door.Line.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->kind(), platform::LineKind::Terminal);
  termios modes{};
  tcgetattr(master, &modes);
  EXPECT_EQ(cfgetospeed(&modes), B2400) << "the divisor set the device's speed";
  PrintLine(d.Door, "hello");
  FlushOutput(d.Door);
  EXPECT_EQ(ReadSome(master, 7), "hello\r\n");
  d.Door.Line->Release();
  close(master);
  close(slave);
}

// The find from position 0 can match only at the start of the row, so this is a prefix test and
// whatever follows the message in the row does not matter.
TEST(OpenCallerLineTest, ADeviceThatCannotBeOpenedIsNamedWithTheReason) {
  LineDoor d;
  d.Door.Session.ComPort = 1;
  d.Door.Session.ComDevice[0] = "/nonexistent/modem";
  EXPECT_FALSE(d.Open());
  EXPECT_EQ(d.Video.RowText(0).rfind("ERROR: Cannot open /nonexistent/modem for COM1: No such file or directory.", 0),
            0u)
      << d.Video.RowText(0);
}

// The handle is not negative, so the missing port becomes COM1 and the refusal comes from opening
// the descriptor, not from the port check.
TEST(OpenCallerLineTest, AHandleThatIsNotOpenIsRefused) {
  LineDoor d;
  d.Door.Session.LineHandle = 999;
  EXPECT_FALSE(d.Open());
  EXPECT_EQ(d.Video.RowText(0).rfind("ERROR: Cannot use the caller's line: descriptor 999 is not open.", 0), 0u)
      << d.Video.RowText(0);
}

// No device stands for port 0 or a port above 4, and no port table entry: the
// call could not go on, so the sysop is told at once instead of the first
// output ending it as a dropped carrier.
TEST(OpenCallerLineTest, APortWithoutADeviceIsRefusedWithTheReason) {
  // The order of the checks matters here. Door32 without a handle is refused for its line before
  // its port 0 is looked at, and port 7 with handle 1 is refused before the descriptor is touched,
  // so the test's own standard output is not taken over. 255 is the highest port the one-byte
  // field can hold.
  struct Case {
    int Port;
    int Handle;
    BbsKind Kind;
    const char* Error;
    const char* Detail;
  } cases[] = {
      {0, -1, BbsKind::Pcb12, "ERROR: No port for the call.",
       "  the drop file names none: COMPORT or /C names one, /H hands over the line"},
      {5, -1, BbsKind::DoorSys, "ERROR: No port COM5 for the call.",
       "  the door drives COM1 to COM4 (see COMDEVn), or takes the line with /H"},
      {255, -1, BbsKind::DoorSys, "ERROR: No port COM255 for the call.",
       "  the door drives COM1 to COM4 (see COMDEVn), or takes the line with /H"},
      {7, 1, BbsKind::DoorSys, "ERROR: No port COM7 for the call.",
       "  a line from /H stands for COM1 to COM4, not COM7"},
      {0, -1, BbsKind::Door32, "ERROR: No line for the call.", "  line 2 of DOOR32.SYS holds no descriptor number"},
  };
  for (const Case& c : cases) {
    LineDoor d;
    d.Door.Session.ComPort = static_cast<uint8_t>(c.Port);
    d.Door.Session.LineHandle = c.Handle;
    d.Door.Session.BbsType = c.Kind;
    EXPECT_FALSE(d.Open()) << c.Error;
    EXPECT_EQ(d.Door.Line, nullptr);
    EXPECT_EQ(d.Trimmed(1), c.Error);
    EXPECT_EQ(d.Trimmed(2), c.Detail);
    // Each refusal must also ring and pause. The two seconds pass on the test machine's clock.
    EXPECT_EQ(d.Video.PendingBells, 4);
    EXPECT_EQ(d.Clock.slept(), 2000);
  }
}

// With no COMDEV entry the device number is one below the port, so COM4 means /dev/ttyS3. A
// machine that has this device would give another result, hence the skip.
TEST(OpenCallerLineTest, TheDefaultDeviceThatCannotBeOpenedSaysHowToNameAnother) {
  LineDoor d;
  d.Door.Session.ComPort = 4;
  std::string path = "/dev/ttyS3";
  if (access(path.c_str(), F_OK) == 0) GTEST_SKIP() << "this machine has " << path;
  EXPECT_FALSE(d.Open());
  EXPECT_EQ(d.Trimmed(1), "ERROR: Cannot open /dev/ttyS3 for COM4: No such file or directory.");
  EXPECT_EQ(d.Trimmed(2), "  COMDEV4 names another device; /H takes the line the BBS hands over");
}

// 999 passes the check for a negative handle that Door32 has to itself, so both kinds fail at the
// same place and differ only in the source they name.
TEST(OpenCallerLineTest, TheDescriptorsSourceFollowsAHandleThatIsNotOpen) {
  for (BbsKind kind : {BbsKind::DoorSys, BbsKind::Door32}) {
    LineDoor d;
    d.Door.Session.BbsType = kind;
    d.Door.Session.LineHandle = 999;
    EXPECT_FALSE(d.Open());
    EXPECT_EQ(d.Trimmed(2), kind == BbsKind::Door32 ? "  the descriptor came from line 2 of DOOR32.SYS"
                                                    : "  the descriptor came from /H");
  }
}

// The drivers as OpenCallerLine builds them, over a line that takes
// nothing, as a caller who stops reading.
struct StalledDoor : testing::TestMachine {
  door::Door Door{Machine};
  testing::HeldLine Line{Clock};
  // Points into the back end that the channel owns; stays null when the FOSSIL driver is chosen.
  serial::UartBackend* Uart = nullptr;

  explicit StalledDoor(bool fossil) {
    Line.set_can_send(false);
    auto& s = Door.Session;
    s.PortBase = serial::kDefaultPortBase;
    s.PortIrq = serial::kDefaultPortIrq;
    s.ComPort = 1;
    std::array<platform::PcDevices::SerialPort, 4> ports;
    for (size_t i = 0; i < 4; ++i) ports[i] = {s.PortBase[i], s.PortIrq[i]};
    auto pc = std::make_unique<platform::PcDevices>(Clock, &Line, ports, 1);
    if (fossil) {
      // DriverContextOf supplies the callbacks that check the time during a wait. They refer to
      // Door itself, so the door must stay in place as long as the back end lives.
      Door.Channel.Backend = std::make_unique<serial::FossilBackend>(DriverContextOf(Door), std::move(pc));
    } else {
      auto uart = std::make_unique<serial::UartBackend>(DriverContextOf(Door), std::move(pc));
      Uart = uart.get();
      Door.Channel.Backend = std::move(uart);
    }
    serial::OpenChannel(Door.Channel, 1);
    serial::SetSpeed(Door.Channel, 2400);
  }
};

// At the time limit every wait for the line ends the call, through either
// driver, the ending's own empty line given a moment to leave.
TEST(OpenCallerLineTest, TheTimeLimitEndsEveryWaitForTheLine) {
  // Four runs: sending and draining, each through both drivers.
  for (bool fossil : {false, true}) {
    for (bool drain : {false, true}) {
      StalledDoor d(fossil);
      // One minute less the 59000 ms already used leaves 1000 ms, the least that the wait below
      // must last.
      testing::StartTimedCall(d.Door, d.Clock, 1, 59000);
      // The UART's drain needs a byte still queued, or there would be nothing to wait for.
      if (drain && d.Uart) d.Uart->QueueByte(1, 'q');
      d.Line.Held = drain && fossil;  // the FOSSIL's drain waits for the line itself
      int64_t before = d.Clock.MonotonicMs();
      try {
        drain ? serial::DrainOutput(d.Door.Channel) : SendRemote(d.Door, "text");
        // Reached only if the wait came back; the time limit is meant to leave it through
        // ProgramExit.
        FAIL() << "returned, fossil " << fossil << ", drain " << drain;
      } catch (const platform::ProgramExit& e) {
        EXPECT_EQ(e.Code, 0);
      }
      int64_t waited = d.Clock.MonotonicMs() - before;
      EXPECT_GE(waited, 1000) << fossil << drain;
      // The upper bound allows the second that was left, the grace given to the ending's own
      // output, and 100 ms of slack.
      EXPECT_LE(waited, 1000 + kEndingGraceMs + 100) << fossil << drain;
      EXPECT_TRUE(d.Shows("0:0")) << "the status line's last word";
    }
  }
}

}  // namespace
}  // namespace zw::door
