/*
 * Tests the FOSSIL back end through the channel functions, against an emulated driver, a fake
 * clock and a line the test controls. Each test builds its own FossilChannel, opens it, acts on
 * the channel or the line, then looks at the driver's call counts, its state or the line's output.
 * Waits run through the context's callback, so a test can count them and end the program at a
 * chosen one.
 */
#include "serial/fossil_driver.h"

#include <gtest/gtest.h>

#include "platform/line/line.h"
#include "platform/os/clock.h"
#include "platform/os/exit.h"
#include "tests/support/fake_clock.h"
#include "tests/support/held_line.h"

namespace zw::serial {
namespace {

// The driver on a channel of its own, its waits counted; `Limit` waits
// end the program, as the time limit does.
struct FossilChannel {
  // The order matters: Line is built on Clock, and Channel's back end is given the addresses of
  // both, so Channel comes later and is destroyed first.
  testing::FakeClock Clock;
  testing::HeldLine Line{Clock};
  SerialChannel Channel;
  FossilBackend* Fossil = nullptr;
  // Waits counts up from 0, so a Limit of -1 is not met and the waits go on.
  int Waits = 0, Limit = -1;

  // The callback captures this, so the object must stay where it was built.
  explicit FossilChannel(bool preset = false, int port = 2) {
    DriverContext context;
    context.FossilPreset = preset;
    context.WhileWaiting = [this] {
      if (++Waits == Limit) platform::EndProgram(0);
    };
    Channel.Driver = SerialDriver::Fossil;
    std::array<platform::PcDevices::SerialPort, 4> ports{{{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}};
    auto pc = std::make_unique<platform::PcDevices>(Clock, &Line, ports, port);
    auto backend = std::make_unique<FossilBackend>(std::move(context), std::move(pc));
    // Taken before the move, which leaves backend empty; Channel keeps the ownership.
    Fossil = backend.get();
    Channel.Backend = std::move(backend);
  }
  platform::FossilDriver& driver() { return Fossil->pc().fossil(); }
};

// The last two cases, 14400 and 0, have no entry of their own and take the default, the code of
// 19200.
TEST(FossilBackendTest, SpeedCodes) {
  struct Case {
    int32_t Speed;
    uint8_t Code;
  } cases[] = {{300, 0x43},   {600, 0x63},   {1200, 0x83},  {2400, 0xA3},   {4800, 0xC3},  {9600, 0xE3}, {19200, 0x03},
               {38400, 0x23}, {57600, 0x43}, {76800, 0x63}, {115200, 0x83}, {14400, 0x03}, {0, 0x03}};
  for (const auto& c : cases) {
    FossilChannel d;
    ASSERT_TRUE(OpenChannel(d.Channel, 2));
    SetSpeed(d.Channel, c.Speed);
    EXPECT_EQ(d.driver().lastRateCode(), c.Code) << c.Speed;
  }
}

TEST(FossilBackendTest, OpenInitialisesTheDriverOnTheChannelPort) {
  FossilChannel d;
  EXPECT_TRUE(OpenChannel(d.Channel, 2));
  EXPECT_TRUE(d.Channel.FossilReady);
  EXPECT_EQ(d.driver().calls(0x05), 1) << "de-initialised first";
  EXPECT_EQ(d.driver().calls(0x04), 1);
  EXPECT_TRUE(d.driver().initialised());
  CloseChannel(d.Channel);
  EXPECT_FALSE(d.driver().initialised());
  EXPECT_TRUE(d.driver().dtr()) << "closing leaves DTR on";
}

// Port 0 reaches the driver as Dx = 0 - 1, which wraps to 0xFFFF, and the signature does not come
// back.
TEST(FossilBackendTest, NoDriverAnswersForPortZero) {
  FossilChannel d(false, 0);
  EXPECT_FALSE(OpenChannel(d.Channel, 0));
  EXPECT_FALSE(CarrierDetected(d.Channel));
}

TEST(FossilBackendTest, PresetLeavesTheDriverAsTheBbsSetItUp) {
  FossilChannel d(true);
  EXPECT_TRUE(OpenChannel(d.Channel, 2));
  SetSpeed(d.Channel, 2400);
  CloseChannel(d.Channel);
  // One sum for initialise, de-initialise and set rate: counts are not negative, so 0 means none
  // was called.
  EXPECT_EQ(d.driver().calls(0x04) + d.driver().calls(0x05) + d.driver().calls(0x00), 0);
  EXPECT_EQ(d.driver().calls(0x09), 1);
  EXPECT_EQ(d.driver().calls(0x0A), 1);
}

TEST(FossilBackendTest, BytesBothWaysAndTheCarrier) {
  FossilChannel d;
  ASSERT_TRUE(OpenChannel(d.Channel, 2));
  EXPECT_FALSE(ByteWaiting(d.Channel));
  EXPECT_EQ(ReceiveByte(d.Channel), 0);
  d.Line.Type("ok");
  EXPECT_TRUE(ByteWaiting(d.Channel));
  EXPECT_EQ(ReceiveByte(d.Channel), 'o');
  EXPECT_EQ(ReceiveByte(d.Channel), 'k');
  for (char c : std::string("\xff\x1b[0m")) SendByte(d.Channel, static_cast<uint8_t>(c));
  DrainOutput(d.Channel);
  EXPECT_EQ(d.Line.output(), "\xff\x1b[0m");
  EXPECT_TRUE(CarrierDetected(d.Channel));
  d.Line.set_carrier(false);
  EXPECT_FALSE(CarrierDetected(d.Channel));
  // The refused transmit finds no carrier and returns before the first wait, so the byte is
  // dropped.
  SendByte(d.Channel, 'x');  // the driver times out instead of waiting for ever
  EXPECT_EQ(d.Line.output(), "\xff\x1b[0m");
}

// A caller who stops reading: every wait for the line calls the context
// back, and the time limit, ending the program there, ends the send or the
// drain.
TEST(FossilBackendTest, EveryWaitForTheLineCallsTheContextBack) {
  for (bool drain : {false, true}) {
    FossilChannel d;
    ASSERT_TRUE(OpenChannel(d.Channel, 2));
    d.Line.set_can_send(false);
    d.Line.Held = drain;  // the drain waits for output that never leaves
    d.Limit = 50;
    // The 50th callback throws from inside the wait, so Waits stops at exactly 50.
    EXPECT_THROW(drain ? DrainOutput(d.Channel) : SendByte(d.Channel, 'x'), platform::ProgramExit) << drain;
    EXPECT_EQ(d.Waits, 50) << drain;
    EXPECT_EQ(d.Line.output(), "") << drain;
  }
}

}  // namespace
}  // namespace zw::serial
