/*
 * Runs the UART driver against emulated PC devices and a line held in memory, and checks
 * registers, vectors, masks and the bytes that pass. A test builds a UartDoor, opens a port
 * through the door's own calls and then changes the line or reads the chip directly. Waiting loops
 * are tested by a step that runs at each look at the line and changes it after a set number of
 * looks. The program's end shows up as a thrown ProgramExit.
 */
#include "door/serial_uart.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/os/exit.h"

#include "door/console.h"
#include "door/door.h"
#include "door/session_control.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

using namespace uart_status;

// A memory line that runs a step each time the devices look at it, so a
// test can change it while the driver waits.
class SteppedLine : public platform::MemoryLine {
 public:
  // Runs at every look from now on, with the number of looks so far.
  void Step(std::function<void(int pumps)> f) {
    // Counting starts afresh, so the numbers in a step are looks since that step was set.
    Pumps = 0;
    OnPump = std::move(f);
  }
  std::function<void(int pumps)> OnPump;
  void Pump() override {
    // Counted before the call, so the first look passes 1.
    ++Pumps;
    if (OnPump) OnPump(Pumps);
  }
  int Pumps = 0;
};

// A door whose channel runs on the UART backend. The channel owns the backend; Uart is only a view
// of it for looking inside.
struct UartDoor : testing::TestMachine {
  door::Door Door{Machine};
  SteppedLine Line;
  UartBackend* Uart = nullptr;

  explicit UartDoor(int port = 1, std::array<uint8_t, 4> irqs = {4, 3, 4, 3}) {
    auto& s = Door.Session;
    // Must be set before the backend is made, whose constructor copies the bases and lines.
    s.PortBase = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
    s.PortIrq = irqs;
    s.ComPort = static_cast<uint8_t>(port);
    std::array<platform::PcDevices::SerialPort, 4> ports;
    for (size_t i = 0; i < 4; ++i) ports[i] = {s.PortBase[i], s.PortIrq[i]};
    auto backend = std::make_unique<UartBackend>(Door,
                                                 std::make_unique<platform::PcDevices>(Clock, &Line, ports, port));
    Uart = backend.get();
    Door.Channel.Backend = std::move(backend);
  }
  platform::PcDevices& pc() { return Uart->pc(); }
  platform::Uart16550& chip(uint16_t base) { return *pc().UartAt(base); }
  bool Open(int port) { return OpenChannel(Door, port); }
};

TEST(UartBackendTest, SpeedSetsTheDivisorAndTheLine) {
  struct Case {
    int32_t Speed;
    // 110 is raised to 300 and gives 384; 230400 is lowered to 115200 and gives 1.
    uint16_t Divisor;
  } cases[] = {{2400, 48}, {38400, 3}, {110, 384}, {230400, 1}, {9600, 12}, {57600, 2}, {14400, 8}};
  for (const auto& c : cases) {
    UartDoor d;
    ASSERT_TRUE(d.Open(1));
    SetSpeed(d.Door, c.Speed);
    EXPECT_EQ(d.chip(0x3F8).divisor(), c.Divisor) << c.Speed;
    EXPECT_EQ(d.Line.speed(), 115200 / c.Divisor) << c.Speed;
    EXPECT_EQ(d.chip(0x3F8).lineControl(), 0x03) << "8 data bits, no parity, 1 stop bit, latch closed";
  }
}

TEST(UartBackendTest, LineControlValues) {
  struct Case {
    int Data;
    char Parity;
    int Stop;
    uint8_t Control;
  } cases[] = {{8, 'N', 1, 0x03}, {7, 'E', 1, 0x1A}, {5, 'O', 2, 0x0C},
               {6, 'M', 1, 0x29}, {8, 'S', 2, 0x3F}, {9, 'X', 1, 0x03}};
  for (const auto& c : cases) {
    UartDoor d;
    ASSERT_TRUE(d.Open(1));
    d.Uart->LineSettings(1, 2400, c.Data, c.Parity, c.Stop);
    EXPECT_EQ(d.chip(0x3F8).lineControl(), c.Control) << c.Data << c.Parity << c.Stop;
  }
}

TEST(UartBackendTest, Com2OnLine3HooksVector0BAndUnmasksBit3) {
  UartDoor d(2);
  auto before = d.pc().GetVector(0x0B);
  ASSERT_TRUE(d.Open(2));
  EXPECT_EQ(d.pc().GetVector(0x0B).Context, d.Uart);
  EXPECT_EQ(d.pc().In(0x21), 0xF7);
  EXPECT_EQ(d.pc().In(0xA1), 0xFF);
  EXPECT_EQ(d.chip(0x2F8).interruptEnable(), 0x0D);
  EXPECT_EQ(d.chip(0x2F8).modemControl(), 0x0B);
  CloseChannel(d.Door);
  EXPECT_EQ(d.pc().GetVector(0x0B), before);
  EXPECT_EQ(d.pc().In(0x21), 0xFF);
}

TEST(UartBackendTest, Line10UsesTheSecondController) {
  UartDoor d(1, {10, 3, 4, 3});
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Door, 2400);
  EXPECT_EQ(d.pc().GetVector(0x72).Context, d.Uart);
  EXPECT_EQ(d.pc().In(0xA1), 0xFB);
  EXPECT_EQ(d.pc().In(0x21), 0xFB);
  d.Line.Type("hi");
  d.pc().Service();
  EXPECT_EQ(ReceiveByte(d.Door), 'h');
  EXPECT_EQ(ReceiveByte(d.Door), 'i');
  EXPECT_EQ(d.pc().pic().inService(0), 0) << "end of interrupt sent to both controllers";
  EXPECT_EQ(d.pc().pic().inService(1), 0);
  CloseChannel(d.Door);
  EXPECT_EQ(d.pc().In(0xA1), 0xFF) << "masked again at the second controller only";
  EXPECT_EQ(d.pc().In(0x21), 0xFB);
}

TEST(UartBackendTest, FullInputRingDropsAndSaysSo) {
  UartDoor d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Door, 2400);
  std::string bytes;
  // One byte more than the ring holds. The last is made '!' so that it would stand out if it got
  // through.
  for (int i = 0; i < 2049; ++i) bytes += static_cast<char>('a' + i % 26);
  bytes.back() = '!';
  d.Line.Type(bytes);
  d.pc().Service();
  const UartPort& port = d.Uart->port(1);
  EXPECT_EQ(port.Status & (kInputFull | kInputLost), kInputFull | kInputLost);
  // The driver keeps reading the UART with a full ring, so nothing stays behind on the line.
  EXPECT_EQ(d.Line.input_left(), 0u);
  EXPECT_TRUE(ByteWaiting(d.Door));
  EXPECT_EQ(ReceiveByte(d.Door), 'a');
  // Taking a single byte clears both flags, as there is room again.
  EXPECT_EQ(port.Status & (kInputFull | kInputLost), 0);
  std::string rest;
  while (ByteWaiting(d.Door)) rest += static_cast<char>(ReceiveByte(d.Door));
  // 'a' has been taken already, so indexes 1 to 2047 remain; the '!' at 2048 was dropped.
  EXPECT_EQ(rest, bytes.substr(1, 2047)) << "the 2049th byte never arrives";
  EXPECT_EQ(port.Status & kInputEmpty, kInputEmpty);
  EXPECT_EQ(ReceiveByte(d.Door), 0);
}

TEST(UartBackendTest, NothingIsTakenWhileInterruptsAreOff) {
  UartDoor d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Door, 2400);
  {
    platform::InterruptsOff off(d.pc());
    d.Line.Type("x");
    // A register read gives the devices a chance to fetch the byte; the handler still must not
    // run.
    d.pc().In(0x3F8 + 6);
    EXPECT_FALSE(ByteWaiting(d.Door));
  }
  // No register is touched in between: the held interrupt comes through when the scope ends.
  EXPECT_TRUE(ByteWaiting(d.Door));
}

TEST(UartBackendTest, BytesLeaveInOrderAndTheTransmitInterruptGoesOff) {
  UartDoor d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Door, 38400);
  std::string text = "\x1b[2JHello, caller\r\n";
  for (char c : text) SendByte(d.Door, static_cast<uint8_t>(c));
  EXPECT_EQ(d.Line.TakeOutput(), text);
  // Ring, count and enable bit must agree at the end, since DrainOutput relies on the flag and the
  // bit together.
  EXPECT_EQ(d.Uart->port(1).Status & kOutputEmpty, kOutputEmpty);
  EXPECT_EQ(d.Uart->port(1).OutCount, 0);
  EXPECT_EQ(d.chip(0x3F8).interruptEnable() & 0x02, 0);
}

TEST(UartBackendTest, SendWaitsForCtsAndTheTransmitter) {
  UartDoor d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Door, 2400);
  d.Line.set_cts(false);
  d.Line.set_can_send(false);
  // The two conditions come true at different looks, so a driver that waited for only one of them
  // would send too early or stop counting before 40.
  d.Line.Step([&](int pumps) {
    if (pumps >= 20) d.Line.set_cts(true);
    if (pumps >= 40) d.Line.set_can_send(true);
  });
  SendByte(d.Door, 'A');
  EXPECT_GE(d.Line.Pumps, 40);
  EXPECT_EQ(d.Line.output(), "A");
}

TEST(UartBackendTest, CarrierLostWhileSendWaitsEndsTheProgram) {
  UartDoor d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Door, 2400);
  d.Line.set_cts(false);
  // CTS stays off, so the wait can end only through the lost carrier.
  d.Line.Step([&](int pumps) {
    if (pumps >= 10) d.Line.set_carrier(false);
  });
  try {
    SendByte(d.Door, 'A');
    FAIL() << "SendByte returned";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.Code, 0);
  }
  // The program ended before the byte was queued, so nothing may reach the line.
  EXPECT_EQ(d.Line.output(), "");
}

// A caller who stops reading: at the time limit every wait for the line
// ends the call, the ending's own empty line given a moment to leave.
TEST(UartBackendTest, TheTimeLimitEndsEveryWaitForTheLine) {
  // Covers both waits: SendByte's for the transmitter, and DrainOutput's for the ring.
  for (bool drain : {false, true}) {
    UartDoor d;
    ASSERT_TRUE(d.Open(1));
    SetSpeed(d.Door, 2400);
    testing::StartTimedCall(d.Door, d.Clock, 1, 59000);
    d.Line.set_can_send(false);
    // Queued directly, because SendByte would itself wait for the blocked transmitter and the
    // drain would never be reached.
    if (drain) d.Uart->QueueByte(1, 'q');
    int64_t before = d.Clock.MonotonicMs();
    try {
      drain ? DrainOutput(d.Door) : SendRemote(d.Door, "text");
      FAIL() << "returned, drain " << drain;
    } catch (const platform::ProgramExit& e) {
      EXPECT_EQ(e.Code, 0);
    }
    int64_t waited = d.Clock.MonotonicMs() - before;
    EXPECT_GE(waited, 1000) << drain;
    // Upper bound: the second left of the call, the grace for the ending's empty line, and 100 ms
    // of slack.
    EXPECT_LE(waited, 1000 + kEndingGraceMs + 100) << drain;
    EXPECT_TRUE(d.Shows("0:0")) << "the status line's last word";
  }
}

TEST(UartBackendTest, CarrierFollowsDcd) {
  UartDoor d;
  // A closed port reports no carrier, whatever the line says.
  EXPECT_FALSE(CarrierDetected(d.Door)) << "not open yet";
  ASSERT_TRUE(d.Open(1));
  EXPECT_TRUE(CarrierDetected(d.Door));
  d.Line.set_carrier(false);
  EXPECT_FALSE(CarrierDetected(d.Door));
}

TEST(UartBackendTest, PortOutsideOneToFourOpensNothing) {
  UartDoor d(0);
  // Neither 0 nor 5 may reach the port array, which is indexed by the number less one.
  EXPECT_FALSE(d.Open(0));
  EXPECT_FALSE(CarrierDetected(d.Door));
  EXPECT_FALSE(d.Open(5));
  EXPECT_FALSE(CarrierDetected(d.Door));
}

TEST(UartBackendTest, CloseLeavesDtrOnAndRestoresTheInterruptEnable) {
  UartDoor d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Door, 2400);
  SendByte(d.Door, 'x');
  DrainOutput(d.Door);
  CloseChannel(d.Door);
  EXPECT_EQ(d.chip(0x3F8).modemControl() & 0x03, 0x03) << "DTR and RTS stay on";
  // The value found at opening is written back, here 0.
  EXPECT_EQ(d.chip(0x3F8).interruptEnable(), 0);
  EXPECT_FALSE(d.Uart->port(1).Open);
  EXPECT_TRUE(d.Uart->port(1).In.empty());
}

TEST(UartBackendTest, ReopeningOnTheSameLineHooksItAgain) {
  UartDoor d;
  auto bios = d.pc().GetVector(0x0C);
  ASSERT_TRUE(d.Open(1));
  // Closing COM1 gives the old vector back first, so opening COM3 saves that one and not the
  // driver's own. The last check depends on this.
  ASSERT_TRUE(d.Open(3));  // closes COM1 first; COM3 shares line 4
  EXPECT_FALSE(d.Uart->port(1).Open);
  EXPECT_EQ(d.pc().GetVector(0x0C).Context, d.Uart);
  EXPECT_EQ(d.pc().In(0x21) & 0x10, 0);
  CloseChannel(d.Door);
  EXPECT_EQ(d.pc().GetVector(0x0C), bios);
}

TEST(UartBackendTest, DrainWaitsForTheRingAndEndsWhenTheCarrierGoes) {
  UartDoor d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Door, 2400);
  // Keeps the byte in the ring, so the drain has something to wait for.
  d.Line.set_can_send(false);
  d.Uart->QueueByte(1, 'q');
  EXPECT_EQ(d.Uart->port(1).OutCount, 1);
  d.Line.Step([&](int pumps) {
    if (pumps >= 30) d.Line.set_can_send(true);
  });
  DrainOutput(d.Door);
  EXPECT_EQ(d.Line.TakeOutput(), "q");

  // Replaces the earlier step before sending is blocked again; the old one has passed 30 looks and
  // would unblock it at once.
  d.Line.Step([&](int pumps) {
    if (pumps >= 30) d.Line.set_carrier(false);
  });
  d.Line.set_can_send(false);
  d.Uart->QueueByte(1, 'r');
  // The byte can no longer leave, so only the lost carrier ends the drain.
  EXPECT_THROW(DrainOutput(d.Door), platform::ProgramExit);
}

TEST(UartBackendTest, PurgeEmptiesTheOutputRing) {
  UartDoor d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Door, 2400);
  d.Line.set_can_send(false);
  d.Uart->QueueByte(1, 'a');
  d.Uart->QueueByte(1, 'b');
  PurgeOutput(d.Door);
  EXPECT_EQ(d.Uart->port(1).Status & kOutputEmpty, kOutputEmpty);
  // With the line free again, a byte left in the ring would go out at the next service.
  d.Line.set_can_send(true);
  d.pc().Service();
  EXPECT_EQ(d.Line.output(), "");
}

}  // namespace
}  // namespace zw::door
