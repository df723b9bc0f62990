/*
 * Checks the FOSSIL serial backend through the door's channel functions, with an emulated driver
 * behind it. FossilDoor wires up the machine, a line held in memory and the backend; a test opens
 * the channel, acts, and then looks at the driver's call counts by function number or at the bytes
 * on the line. Time is the test clock's, so waits of a second or more take no real time.
 */
#include "door/serial_fossil.h"

#include <gtest/gtest.h>

#include "door/console.h"
#include "door/door.h"
#include "door/session_control.h"
#include "platform/os/exit.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

// A memory line whose output can be held back, as a caller who stops
// reading holds it; a wait for it passes on the test clock.
class HeldLine : public platform::MemoryLine {
 public:
  explicit HeldLine(platform::FakeClock& clock) : Clock_(clock) {}
  bool Held = false;
  bool OutputPending() override { return Held; }
  // Moves the clock on by the whole wait and reports failure while held. Without the step a loop
  // waiting for its time limit would never reach it.
  bool Flush(int ms) override {
    if (Held) Clock_.Advance(ms);
    return !Held;
  }

 private:
  platform::FakeClock& Clock_;
};

struct FossilDoor : testing::TestMachine {
  door::Door Door{Machine};
  HeldLine Line{Clock};
  // Borrowed: the channel owns the backend, and this pointer keeps the concrete type at hand for
  // driver().
  FossilBackend* Fossil = nullptr;

  explicit FossilDoor(bool preset = false, int port = 2) {
    Door.Session.FossilPreset = preset;
    Door.Session.UseFossil = true;
    Door.Channel.Driver = SerialDriver::Fossil;
    std::array<platform::PcDevices::SerialPort, 4> ports{{{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}};
    auto backend = std::make_unique<FossilBackend>(Door,
                                                   std::make_unique<platform::PcDevices>(Clock, &Line, ports, port));
    // Taken before the move below, which leaves backend empty.
    Fossil = backend.get();
    Door.Channel.Backend = std::move(backend);
  }
  platform::FossilDriver& driver() { return Fossil->pc().fossil(); }
};

// Codes repeat above 38400: 57600 gives 0x43 like 300, and 115200 gives 0x83 like 1200. Speeds
// without a code, 14400 and 0 here, get the 0x03 of 19200.
TEST(FossilBackendTest, SpeedCodes) {
  struct Case {
    int32_t Speed;
    uint8_t Code;
  } cases[] = {{300, 0x43},   {600, 0x63},   {1200, 0x83},  {2400, 0xA3},   {4800, 0xC3},  {9600, 0xE3}, {19200, 0x03},
               {38400, 0x23}, {57600, 0x43}, {76800, 0x63}, {115200, 0x83}, {14400, 0x03}, {0, 0x03}};
  for (const auto& c : cases) {
    FossilDoor d;
    ASSERT_TRUE(OpenChannel(d.Door, 2));
    SetSpeed(d.Door, c.Speed);
    EXPECT_EQ(d.driver().lastRateCode(), c.Code) << c.Speed;
  }
}

// Function 5 closes the driver and 4 opens it, so a driver left open by an earlier program is
// started afresh. DTR must stay on at the close, since dropping it would tell a modem to hang up.
TEST(FossilBackendTest, OpenInitialisesTheDriverOnTheChannelPort) {
  FossilDoor d;
  EXPECT_TRUE(OpenChannel(d.Door, 2));
  EXPECT_TRUE(d.Door.Channel.FossilReady);
  EXPECT_EQ(d.driver().calls(0x05), 1) << "de-initialised first";
  EXPECT_EQ(d.driver().calls(0x04), 1);
  EXPECT_TRUE(d.driver().initialised());
  CloseChannel(d.Door);
  EXPECT_FALSE(d.driver().initialised());
  EXPECT_TRUE(d.driver().dtr()) << "closing leaves DTR on";
}

// A failed open must also leave the carrier reading as absent, not as a caller on the line.
TEST(FossilBackendTest, NoDriverAnswersForPortZero) {
  FossilDoor d(false, 0);
  EXPECT_FALSE(OpenChannel(d.Door, 0));
  EXPECT_FALSE(CarrierDetected(d.Door));
}

TEST(FossilBackendTest, PresetLeavesTheDriverAsTheBbsSetItUp) {
  FossilDoor d(true);
  EXPECT_TRUE(OpenChannel(d.Door, 2));
  SetSpeed(d.Door, 2400);
  CloseChannel(d.Door);
  // No opening, closing or speed call may reach a preset driver, although the door asked for 2400;
  // only the two buffers are emptied, once each.
  EXPECT_EQ(d.driver().calls(0x04) + d.driver().calls(0x05) + d.driver().calls(0x00), 0);
  EXPECT_EQ(d.driver().calls(0x09), 1);
  EXPECT_EQ(d.driver().calls(0x0A), 1);
}

TEST(FossilBackendTest, BytesBothWaysAndTheCarrier) {
  FossilDoor d;
  ASSERT_TRUE(OpenChannel(d.Door, 2));
  EXPECT_FALSE(ByteWaiting(d.Door));
  // An empty line reads as 0, the same as a real zero byte, so callers ask ByteWaiting first.
  EXPECT_EQ(ReceiveByte(d.Door), 0);
  d.Line.Type("ok");
  EXPECT_TRUE(ByteWaiting(d.Door));
  EXPECT_EQ(ReceiveByte(d.Door), 'o');
  EXPECT_EQ(ReceiveByte(d.Door), 'k');
  // 0xff must arrive single and unchanged, with no doubling as on a Telnet line.
  for (char c : std::string("\xff\x1b[0m")) SendByte(d.Door, static_cast<uint8_t>(c));
  DrainOutput(d.Door);
  EXPECT_EQ(d.Line.output(), "\xff\x1b[0m");
  EXPECT_TRUE(CarrierDetected(d.Door));
  d.Line.set_carrier(false);
  EXPECT_FALSE(CarrierDetected(d.Door));
  SendByte(d.Door, 'x');  // the driver times out instead of waiting for ever
  EXPECT_EQ(d.Line.output(), "\xff\x1b[0m");
}

TEST(FossilBackendTest, TheTimeLimitEndsEveryWaitForTheLine) {
  for (bool drain : {false, true}) {
    FossilDoor d;
    ASSERT_TRUE(OpenChannel(d.Door, 2));
    // One minute allowed with 59000 ms of it gone leaves 1000 ms, the least that the wait must
    // last.
    testing::StartTimedCall(d.Door, d.Clock, 1, 59000);
    d.Line.set_can_send(false);
    int64_t before = d.Clock.MonotonicMs();
    try {
      // A line that takes nothing holds back even the first byte; the drain
      // waits for output that never leaves.
      if (drain) {
        d.Line.Held = true;
        DrainOutput(d.Door);
      } else {
        SendRemote(d.Door, "text");
      }
      // Reached only when the call comes back; the time limit has to end the program through
      // ProgramExit instead.
      FAIL() << "returned, drain " << drain;
    } catch (const platform::ProgramExit& e) {
      EXPECT_EQ(e.Code, 0);
    }
    int64_t waited = d.Clock.MonotonicMs() - before;
    EXPECT_GE(waited, 1000) << drain;
    // On top of the 1000 ms left come the grace for the ending and 100 ms for the steps in which
    // the waits move the clock.
    EXPECT_LE(waited, 1000 + kEndingGraceMs + 100) << drain;
  }
}

}  // namespace
}  // namespace zw::door
