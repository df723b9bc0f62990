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
  explicit HeldLine(platform::FakeClock& clock) : clock_(clock) {}
  bool held = false;
  bool OutputPending() override { return held; }
  bool Flush(int ms) override {
    if (held) clock_.Advance(ms);
    return !held;
  }

 private:
  platform::FakeClock& clock_;
};

struct FossilDoor : testing::TestMachine {
  door::Door door{machine};
  HeldLine line{clock};
  FossilBackend* fossil = nullptr;

  explicit FossilDoor(bool preset = false, int port = 2) {
    door.session.FossilPreset = preset;
    door.session.UseFossil = true;
    door.channel.Driver = SerialDriver::Fossil;
    std::array<platform::PcDevices::SerialPort, 4> ports{{{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}};
    auto backend = std::make_unique<FossilBackend>(door,
                                                   std::make_unique<platform::PcDevices>(clock, &line, ports, port));
    fossil = backend.get();
    door.channel.backend = std::move(backend);
  }
  platform::FossilDriver& driver() { return fossil->pc().fossil(); }
};

TEST(FossilBackendTest, SpeedCodes) {
  struct Case {
    int32_t speed;
    uint8_t code;
  } cases[] = {{300, 0x43},   {600, 0x63},   {1200, 0x83},  {2400, 0xA3},   {4800, 0xC3},  {9600, 0xE3}, {19200, 0x03},
               {38400, 0x23}, {57600, 0x43}, {76800, 0x63}, {115200, 0x83}, {14400, 0x03}, {0, 0x03}};
  for (const auto& c : cases) {
    FossilDoor d;
    ASSERT_TRUE(OpenChannel(d.door, 2));
    SetSpeed(d.door, c.speed);
    EXPECT_EQ(d.driver().lastRateCode(), c.code) << c.speed;
  }
}

TEST(FossilBackendTest, OpenInitialisesTheDriverOnTheChannelPort) {
  FossilDoor d;
  EXPECT_TRUE(OpenChannel(d.door, 2));
  EXPECT_TRUE(d.door.channel.FossilReady);
  EXPECT_EQ(d.driver().calls(0x05), 1) << "de-initialised first";
  EXPECT_EQ(d.driver().calls(0x04), 1);
  EXPECT_TRUE(d.driver().initialised());
  CloseChannel(d.door);
  EXPECT_FALSE(d.driver().initialised());
  EXPECT_TRUE(d.driver().dtr()) << "closing leaves DTR on";
}

TEST(FossilBackendTest, NoDriverAnswersForPortZero) {
  FossilDoor d(false, 0);
  EXPECT_FALSE(OpenChannel(d.door, 0));
  EXPECT_FALSE(CarrierDetected(d.door));
}

TEST(FossilBackendTest, PresetLeavesTheDriverAsTheBbsSetItUp) {
  FossilDoor d(true);
  EXPECT_TRUE(OpenChannel(d.door, 2));
  SetSpeed(d.door, 2400);
  CloseChannel(d.door);
  EXPECT_EQ(d.driver().calls(0x04) + d.driver().calls(0x05) + d.driver().calls(0x00), 0);
  EXPECT_EQ(d.driver().calls(0x09), 1);
  EXPECT_EQ(d.driver().calls(0x0A), 1);
}

TEST(FossilBackendTest, BytesBothWaysAndTheCarrier) {
  FossilDoor d;
  ASSERT_TRUE(OpenChannel(d.door, 2));
  EXPECT_FALSE(ByteWaiting(d.door));
  EXPECT_EQ(ReceiveByte(d.door), 0);
  d.line.Type("ok");
  EXPECT_TRUE(ByteWaiting(d.door));
  EXPECT_EQ(ReceiveByte(d.door), 'o');
  EXPECT_EQ(ReceiveByte(d.door), 'k');
  for (char c : std::string("\xff\x1b[0m")) SendByte(d.door, static_cast<uint8_t>(c));
  DrainOutput(d.door);
  EXPECT_EQ(d.line.output(), "\xff\x1b[0m");
  EXPECT_TRUE(CarrierDetected(d.door));
  d.line.set_carrier(false);
  EXPECT_FALSE(CarrierDetected(d.door));
  SendByte(d.door, 'x');  // the driver times out instead of waiting for ever
  EXPECT_EQ(d.line.output(), "\xff\x1b[0m");
}

TEST(FossilBackendTest, TheTimeLimitEndsEveryWaitForTheLine) {
  for (bool drain : {false, true}) {
    FossilDoor d;
    ASSERT_TRUE(OpenChannel(d.door, 2));
    testing::StartTimedCall(d.door, d.clock, 1, 59000);
    d.line.set_can_send(false);
    int64_t before = d.clock.MonotonicMs();
    try {
      // A line that takes nothing holds back even the first byte; the drain
      // waits for output that never leaves.
      if (drain) {
        d.line.held = true;
        DrainOutput(d.door);
      } else {
        SendRemote(d.door, "text");
      }
      FAIL() << "returned, drain " << drain;
    } catch (const platform::ProgramExit& e) {
      EXPECT_EQ(e.code, 0);
    }
    int64_t waited = d.clock.MonotonicMs() - before;
    EXPECT_GE(waited, 1000) << drain;
    EXPECT_LE(waited, 1000 + kEndingGraceMs + 100) << drain;
  }
}

}  // namespace
}  // namespace zw::door
