/*
 * Drives the UART backend through the channel functions against simulated PC devices, then checks
 * the bytes on the line, the driver's rings, the chip's registers and the interrupt controllers'
 * masks. Each test builds its own UartChannel and opens a port before any traffic. The line runs a
 * test's step when the devices look at it or after a byte is sent, so conditions can change while
 * the driver is still inside a wait. A send or drain on a blocked line needs such a step or a wait
 * limit to come back; the program's end arrives as a ProgramExit exception.
 */
#include "serial/uart_driver.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/line/line.h"
#include "platform/os/clock.h"
#include "platform/os/exit.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_line.h"

namespace zw::serial {
namespace {

using namespace uart_status;

// A memory line that runs a step each time the devices look at it, so a
// test can change it while the driver waits.
class SteppedLine : public testing::MemoryLine {
 public:
  // Runs at every look from now on, with the number of looks so far.
  void Step(std::function<void(int pumps)> f) {
    // The count starts again with a new step, so a threshold such as 30 looks is measured from
    // this call, not from the opening of the port.
    Pumps = 0;
    OnPump = std::move(f);
  }
  std::function<void(int pumps)> OnPump;
  // Replaces the base Pump, which types text queued for later, so input comes from Type alone.
  // Counting comes first: the first look passes 1.
  void Pump() override {
    ++Pumps;
    if (OnPump) OnPump(Pumps);
  }
  int Pumps = 0;
  // Runs after every byte the line takes, with the number taken so far.
  std::function<void(size_t sent)> OnSend;
  // The base takes the byte first, so the count handed on includes it: the first byte gives 1.
  void Send(uint8_t byte) override {
    MemoryLine::Send(byte);
    if (OnSend) OnSend(output().size());
  }
};

// The driver on a channel of its own, its waits counted; `Limit` waits
// end the program, as the time limit does.
struct UartChannel {
  // Members are destroyed in reverse order, so Channel and the backend it owns go before the Line
  // and Clock that were given to the devices. Keep these two declared first. The waiting callback
  // holds this object's address, so a UartChannel must not be copied or moved.
  testing::FakeClock Clock;
  SteppedLine Line;
  SerialChannel Channel;
  UartBackend* Uart = nullptr;
  int Waits = 0, Limit = -1;

  explicit UartChannel(int port = 1, std::array<uint8_t, 4> irqs = {4, 3, 4, 3}) {
    DriverContext context;
    context.PortIrq = irqs;
    context.WhileWaiting = [this] {
      // Waits rises from 0, so the default limit of -1 is not met. With a limit of 5 the fifth
      // wait throws, leaving Waits at 5.
      if (++Waits == Limit) platform::EndProgram(0);
    };
    std::array<platform::PcDevices::SerialPort, 4> ports;
    // The devices get the same bases and lines as the driver. They must be copied out here, before
    // the context is moved into the backend.
    for (size_t i = 0; i < 4; ++i) ports[i] = {context.PortBase[i], context.PortIrq[i]};
    auto pc = std::make_unique<platform::PcDevices>(Clock, &Line, ports, port);
    auto backend = std::make_unique<UartBackend>(std::move(context), std::move(pc));
    // Taken before the move empties the pointer; Channel is the owner.
    Uart = backend.get();
    Channel.Backend = std::move(backend);
  }
  platform::PcDevices& pc() { return Uart->pc(); }
  platform::Uart16550& chip(uint16_t base) { return *pc().UartAt(base); }
  bool Open(int port) { return OpenChannel(Channel, port); }
};

// Speeds outside the range are clamped before dividing: 110 becomes 300, giving 115200 / 300 =
// 384, and 230400 becomes 115200, giving 1. The line therefore reports the speed the divisor
// yields, not the one asked for.
TEST(UartBackendTest, SpeedSetsTheDivisorAndTheLine) {
  struct Case {
    int32_t Speed;
    uint16_t Divisor;
  } cases[] = {{2400, 48}, {38400, 3}, {110, 384}, {230400, 1}, {9600, 12}, {57600, 2}, {14400, 8}};
  for (const auto& c : cases) {
    UartChannel d;
    ASSERT_TRUE(d.Open(1));
    SetSpeed(d.Channel, c.Speed);
    EXPECT_EQ(d.chip(0x3F8).divisor(), c.Divisor) << c.Speed;
    EXPECT_EQ(d.Line.speed(), 115200 / c.Divisor) << c.Speed;
    EXPECT_EQ(d.chip(0x3F8).lineControl(), 0x03) << "8 data bits, no parity, 1 stop bit, latch closed";
  }
}

// Bits 0-1 hold the data bits less 5, bit 2 the second stop bit, bits 3-5 the parity. So 7E1 is
// 0x02 + 0x18 = 0x1A, and 5O2 is 0x00 + 0x08 + 0x04 = 0x0C. Unknown values, 9 and 'X', fall back
// to 8 data bits without parity.
TEST(UartBackendTest, LineControlValues) {
  struct Case {
    int Data;
    char Parity;
    int Stop;
    uint8_t Control;
  } cases[] = {{8, 'N', 1, 0x03}, {7, 'E', 1, 0x1A}, {5, 'O', 2, 0x0C},
               {6, 'M', 1, 0x29}, {8, 'S', 2, 0x3F}, {9, 'X', 1, 0x03}};
  for (const auto& c : cases) {
    UartChannel d;
    ASSERT_TRUE(d.Open(1));
    d.Uart->LineSettings(1, 2400, c.Data, c.Parity, c.Stop);
    EXPECT_EQ(d.chip(0x3F8).lineControl(), c.Control) << c.Data << c.Parity << c.Stop;
  }
}

TEST(UartBackendTest, Com2OnLine3HooksVector0BAndUnmasksBit3) {
  UartChannel d(2);
  auto before = d.pc().GetVector(0x0B);
  ASSERT_TRUE(d.Open(2));
  EXPECT_EQ(d.pc().GetVector(0x0B).Context, d.Uart);
  EXPECT_EQ(d.pc().In(0x21), 0xF7);
  EXPECT_EQ(d.pc().In(0xA1), 0xFF);
  // 0x0D enables the receive, line status and modem status interrupts but not transmit, 0x02, as
  // nothing is queued yet. The 0x0B below is DTR, RTS and OUT2, which on a PC gates the chip's
  // interrupt through to the controller.
  EXPECT_EQ(d.chip(0x2F8).interruptEnable(), 0x0D);
  EXPECT_EQ(d.chip(0x2F8).modemControl(), 0x0B);
  CloseChannel(d.Channel);
  EXPECT_EQ(d.pc().GetVector(0x0B), before);
  EXPECT_EQ(d.pc().In(0x21), 0xFF);
}

TEST(UartBackendTest, Line10UsesTheSecondController) {
  UartChannel d(1, {10, 3, 4, 3});
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Channel, 2400);
  EXPECT_EQ(d.pc().GetVector(0x72).Context, d.Uart);
  EXPECT_EQ(d.pc().In(0xA1), 0xFB);
  EXPECT_EQ(d.pc().In(0x21), 0xFB);
  d.Line.Type("hi");
  d.pc().Service();
  EXPECT_EQ(ReceiveByte(d.Channel), 'h');
  EXPECT_EQ(ReceiveByte(d.Channel), 'i');
  EXPECT_EQ(d.pc().pic().inService(0), 0) << "end of interrupt sent to both controllers";
  EXPECT_EQ(d.pc().pic().inService(1), 0);
  CloseChannel(d.Channel);
  EXPECT_EQ(d.pc().In(0xA1), 0xFF) << "masked again at the second controller only";
  EXPECT_EQ(d.pc().In(0x21), 0xFB);
}

// The ring takes 2048 bytes, so the last of 2049 is lost, yet it is still read from the line.
// Marking it '!' makes it recognisable if it turned up. Taking one byte clears both the full and
// the lost flag, and an empty ring gives 0.
TEST(UartBackendTest, FullInputRingDropsAndSaysSo) {
  UartChannel d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Channel, 2400);
  std::string bytes;
  for (int i = 0; i < 2049; ++i) bytes += static_cast<char>('a' + i % 26);
  bytes.back() = '!';
  d.Line.Type(bytes);
  d.pc().Service();
  const UartPort& port = d.Uart->port(1);
  EXPECT_EQ(port.Status & (kInputFull | kInputLost), kInputFull | kInputLost);
  EXPECT_EQ(d.Line.input_left(), 0u);
  EXPECT_TRUE(ByteWaiting(d.Channel));
  EXPECT_EQ(ReceiveByte(d.Channel), 'a');
  EXPECT_EQ(port.Status & (kInputFull | kInputLost), 0);
  std::string rest;
  while (ByteWaiting(d.Channel)) rest += static_cast<char>(ReceiveByte(d.Channel));
  EXPECT_EQ(rest, bytes.substr(1, 2047)) << "the 2049th byte never arrives";
  EXPECT_EQ(port.Status & kInputEmpty, kInputEmpty);
  EXPECT_EQ(ReceiveByte(d.Channel), 0);
}

TEST(UartBackendTest, NothingIsTakenWhileInterruptsAreOff) {
  UartChannel d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Channel, 2400);
  {
    platform::InterruptsOff off(d.pc());
    d.Line.Type("x");
    // Reads the modem status register, giving the devices a chance to act while interrupts are
    // held off. The byte reaches the ring only once the scope ends.
    d.pc().In(0x3F8 + 6);
    EXPECT_FALSE(ByteWaiting(d.Channel));
  }
  EXPECT_TRUE(ByteWaiting(d.Channel));
}

TEST(UartBackendTest, BytesLeaveInOrderAndTheTransmitInterruptGoesOff) {
  UartChannel d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Channel, 38400);
  std::string text = "\x1b[2JHello, caller\r\n";
  for (char c : text) SendByte(d.Channel, static_cast<uint8_t>(c));
  EXPECT_EQ(d.Line.TakeOutput(), text);
  EXPECT_EQ(d.Uart->port(1).Status & kOutputEmpty, kOutputEmpty);
  EXPECT_EQ(d.Uart->port(1).OutCount, 0);
  // The chip would keep reporting an empty transmitter, so the enable bit must be off once the
  // ring has run dry.
  EXPECT_EQ(d.chip(0x3F8).interruptEnable() & 0x02, 0);
}

// 7 bytes of control sequences and 2000 more running through 1 to 251, so no zero byte occurs.
std::string Screen() {
  std::string screen = "\x1b[2J\x1b[H";
  for (int i = 0; i < 2000; ++i) screen += static_cast<char>(i % 251 + 1);
  return screen;
}

// A screen given whole leaves the line, the ring and the devices as the
// same bytes given one by one do.
TEST(UartBackendTest, AScreenGivenWholeEndsAsByteByByte) {
  UartChannel whole, single;
  for (UartChannel* d : {&whole, &single}) {
    ASSERT_TRUE(d->Open(1));
    SetSpeed(d->Channel, 38400);
  }
  const std::string screen = Screen();
  SendBytes(whole.Channel, screen);
  for (char c : screen) SendByte(single.Channel, static_cast<uint8_t>(c));
  EXPECT_EQ(whole.Line.output(), screen);
  EXPECT_EQ(single.Line.output(), screen);
  const UartPort &a = whole.Uart->port(1), &b = single.Uart->port(1);
  EXPECT_EQ(a.OutHead, b.OutHead);
  EXPECT_EQ(a.OutTail, b.OutTail);
  EXPECT_EQ(a.OutCount, b.OutCount);
  EXPECT_EQ(a.Status, b.Status);
  // Compares the whole buffer, including bytes already sent, so both ways must have used the same
  // ring slots.
  EXPECT_EQ(a.Out, b.Out);
  EXPECT_EQ(whole.chip(0x3F8).interruptEnable(), single.chip(0x3F8).interruptEnable());
  for (uint16_t port : {0x20, 0x21, 0xA0, 0xA1}) EXPECT_EQ(whole.pc().In(port), single.pc().In(port)) << port;
  EXPECT_EQ(whole.pc().pic().inService(0), 0);
  EXPECT_FALSE(whole.Uart->ByteWaiting());
}

// What happens to the line in the middle of a screen is met as it is byte
// by byte: a key reaches the ring, a line that stops taking bytes or drops
// CTS is waited for (each wait calling the context back), a lost carrier
// or the time limit ends the program after the bytes already sent.
TEST(UartBackendTest, ALineChangingInTheMiddleOfAScreen) {
  enum Change { Key, Stall, CtsOff, CarrierOff, StallPastTheLimit };
  struct Case {
    Change What;
    bool Whole;  // every byte sent, or the program ended after the first 100
  } cases[] = {{Key, true}, {Stall, true}, {CtsOff, true}, {CarrierOff, false}, {StallPastTheLimit, false}};
  const std::string screen = Screen();
  for (const Case& c : cases) {
    UartChannel d;
    ASSERT_TRUE(d.Open(1));
    SetSpeed(d.Channel, 38400);
    d.Line.OnSend = [&](size_t sent) {
      // Acts once, right after the 100th byte, so exactly 100 bytes are out when the line changes.
      if (sent != 100) return;
      switch (c.What) {
        case Key: d.Line.Type("k"); break;
        case Stall:
        case StallPastTheLimit: d.Line.set_can_send(false); break;
        case CtsOff: d.Line.set_cts(false); break;
        case CarrierOff: d.Line.set_carrier(false); break;
      }
      if (c.What == StallPastTheLimit) d.Limit = 5;
      // From the 30th look the line takes bytes and shows CTS again. A lost carrier is not
      // restored, and the case past the limit stays stalled, so those two can only end the
      // program.
      d.Line.Step([&](int pumps) {
        if (pumps < 30 || c.What == StallPastTheLimit) return;
        d.Line.set_can_send(true);
        d.Line.set_cts(true);
      });
    };
    if (c.Whole) {
      SendBytes(d.Channel, screen);
      EXPECT_EQ(d.Line.output(), screen) << c.What;
    } else {
      EXPECT_THROW(SendBytes(d.Channel, screen), platform::ProgramExit) << c.What;
      EXPECT_EQ(d.Line.output(), screen.substr(0, 100)) << c.What;
    }
    // A key and a lost carrier cause no waiting; the other three changes do.
    EXPECT_EQ(d.Waits > 0, c.What == Stall || c.What == CtsOff || c.What == StallPastTheLimit) << c.What;
    if (c.What == StallPastTheLimit) {
      EXPECT_EQ(d.Waits, 5);
    }
    if (c.What == Key) {
      EXPECT_EQ(ReceiveByte(d.Channel), 'k');
      EXPECT_FALSE(ByteWaiting(d.Channel));
    }
    EXPECT_EQ(d.Uart->port(1).OutCount, 0) << c.What;
  }
}

TEST(UartBackendTest, SendWaitsForCtsAndTheTransmitter) {
  UartChannel d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Channel, 2400);
  d.Line.set_cts(false);
  d.Line.set_can_send(false);
  // The two conditions clear at different times, so at least 40 looks show that the send waited
  // for CTS and then for the transmitter too.
  d.Line.Step([&](int pumps) {
    if (pumps >= 20) d.Line.set_cts(true);
    if (pumps >= 40) d.Line.set_can_send(true);
  });
  SendByte(d.Channel, 'A');
  EXPECT_GE(d.Line.Pumps, 40);
  EXPECT_EQ(d.Line.output(), "A");
}

TEST(UartBackendTest, CarrierLostWhileSendWaitsEndsTheProgram) {
  UartChannel d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Channel, 2400);
  d.Line.set_cts(false);
  d.Line.Step([&](int pumps) {
    if (pumps >= 10) d.Line.set_carrier(false);
  });
  // Caught by hand rather than with EXPECT_THROW, so that the exit code can be checked as well.
  try {
    SendByte(d.Channel, 'A');
    FAIL() << "SendByte returned";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.Code, 0);
  }
  EXPECT_EQ(d.Line.output(), "");
}

// A caller who stops reading: every wait for the line calls the context
// back, and the time limit, ending the program there, ends the send or the
// drain.
TEST(UartBackendTest, EveryWaitForTheLineCallsTheContextBack) {
  for (bool drain : {false, true}) {
    UartChannel d;
    ASSERT_TRUE(d.Open(1));
    SetSpeed(d.Channel, 2400);
    d.Line.set_can_send(false);
    d.Limit = 50;
    // QueueByte puts the byte in the ring without waiting for the line, which leaves the drain
    // something to wait for.
    if (drain) d.Uart->QueueByte(1, 'q');
    EXPECT_THROW(drain ? DrainOutput(d.Channel) : SendByte(d.Channel, 'x'), platform::ProgramExit) << drain;
    EXPECT_EQ(d.Waits, 50) << drain;
    EXPECT_EQ(d.Line.output(), "") << drain;
  }
}

TEST(UartBackendTest, CarrierFollowsDcd) {
  UartChannel d;
  EXPECT_FALSE(CarrierDetected(d.Channel)) << "not open yet";
  ASSERT_TRUE(d.Open(1));
  EXPECT_TRUE(CarrierDetected(d.Channel));
  d.Line.set_carrier(false);
  EXPECT_FALSE(CarrierDetected(d.Channel));
}

TEST(UartBackendTest, PortOutsideOneToFourOpensNothing) {
  UartChannel d(0);
  EXPECT_FALSE(d.Open(0));
  EXPECT_FALSE(CarrierDetected(d.Channel));
  EXPECT_FALSE(d.Open(5));
  EXPECT_FALSE(CarrierDetected(d.Channel));
}

// Closing puts back the interrupt enable value from before opening, here 0, and frees the rings,
// but keeps DTR up, as dropping it would make a modem hang up.
TEST(UartBackendTest, CloseLeavesDtrOnAndRestoresTheInterruptEnable) {
  UartChannel d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Channel, 2400);
  SendByte(d.Channel, 'x');
  DrainOutput(d.Channel);
  CloseChannel(d.Channel);
  EXPECT_EQ(d.chip(0x3F8).modemControl() & 0x03, 0x03) << "DTR and RTS stay on";
  EXPECT_EQ(d.chip(0x3F8).interruptEnable(), 0);
  EXPECT_FALSE(d.Uart->port(1).Open);
  EXPECT_TRUE(d.Uart->port(1).In.empty());
}

TEST(UartBackendTest, ReopeningOnTheSameLineHooksItAgain) {
  UartChannel d;
  auto bios = d.pc().GetVector(0x0C);
  ASSERT_TRUE(d.Open(1));
  ASSERT_TRUE(d.Open(3));  // closes COM1 first; COM3 shares line 4
  EXPECT_FALSE(d.Uart->port(1).Open);
  EXPECT_EQ(d.pc().GetVector(0x0C).Context, d.Uart);
  EXPECT_EQ(d.pc().In(0x21) & 0x10, 0);
  CloseChannel(d.Channel);
  // The vector found before the first opening must come back, so reopening must not save the
  // driver's own handler as the one to restore.
  EXPECT_EQ(d.pc().GetVector(0x0C), bios);
}

TEST(UartBackendTest, DrainWaitsForTheRingAndEndsWhenTheCarrierGoes) {
  UartChannel d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Channel, 2400);
  d.Line.set_can_send(false);
  d.Uart->QueueByte(1, 'q');
  EXPECT_EQ(d.Uart->port(1).OutCount, 1);
  d.Line.Step([&](int pumps) {
    if (pumps >= 30) d.Line.set_can_send(true);
  });
  DrainOutput(d.Channel);
  EXPECT_EQ(d.Line.TakeOutput(), "q");

  // Replaces the earlier step before the line is blocked again; left in place, it would unblock
  // the line and let 'r' out.
  d.Line.Step([&](int pumps) {
    if (pumps >= 30) d.Line.set_carrier(false);
  });
  d.Line.set_can_send(false);
  d.Uart->QueueByte(1, 'r');
  EXPECT_THROW(DrainOutput(d.Channel), platform::ProgramExit);
}

TEST(UartBackendTest, PurgeEmptiesTheOutputRing) {
  UartChannel d;
  ASSERT_TRUE(d.Open(1));
  SetSpeed(d.Channel, 2400);
  d.Line.set_can_send(false);
  d.Uart->QueueByte(1, 'a');
  d.Uart->QueueByte(1, 'b');
  PurgeOutput(d.Channel);
  EXPECT_EQ(d.Uart->port(1).Status & kOutputEmpty, kOutputEmpty);
  // The line is freed only after the purge, so a byte left in the ring would now show up in the
  // output.
  d.Line.set_can_send(true);
  d.pc().Service();
  EXPECT_EQ(d.Line.output(), "");
}

}  // namespace
}  // namespace zw::serial
