#include "platform/pc/pc_devices.h"

#include <gtest/gtest.h>

#include <string>

namespace zw::platform {
namespace {

constexpr uint16_t kBase = 0x3F8;

// A handler that records the identification it finds and reads what came.
struct Recorder {
  PcDevices* pc = nullptr;
  std::string ids, received;
  int calls = 0;
  bool endOfInterrupt = true;
  static void Entry(void* self) { static_cast<Recorder*>(self)->Run(); }
  void Run() {
    ++calls;
    EXPECT_FALSE(pc->InterruptsEnabled());
    for (uint8_t id; !((id = pc->In(kBase + 2)) & 1);) {
      ids += static_cast<char>('0' + id);
      if (id == 4) received += static_cast<char>(pc->In(kBase));
      if (id == 0) pc->In(kBase + 6);
      if (id == 2) pc->Out(kBase + 1, pc->In(kBase + 1) & ~0x02);
    }
    if (endOfInterrupt) pc->Out(0x20, 0x20);
  }
};

struct Devices {
  FakeClock clock;
  MemoryLine line;
  PcDevices pc{clock, &line, {{{kBase, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}}, 1};
  Recorder recorder;
  // Hooks line 4 and lets the UART's received-data and modem interrupts through.
  explicit Devices(uint8_t interruptEnable = 0x09) {
    recorder.pc = &pc;
    pc.SetVector(0x0C, {&Recorder::Entry, &recorder});
    pc.Out(kBase + 4, 0x0B);
    pc.Out(kBase + 1, interruptEnable);
    pc.Out(0x21, 0xEF);
  }
};

TEST(PcDevicesTest, InputIsDeliveredWhenAPortIsTouched) {
  Devices d;
  d.line.Type("ab");
  EXPECT_EQ(d.recorder.calls, 0) << "nothing happens between touches";
  d.pc.In(0x21);
  EXPECT_EQ(d.recorder.received, "ab");
  EXPECT_EQ(d.recorder.ids, "44");
  EXPECT_EQ(d.pc.pic().inService(0), 0);
}

TEST(PcDevicesTest, InterruptsOffHoldsDeliveryUntilTheSectionEnds) {
  Devices d;
  {
    InterruptsOff off(d.pc);
    d.line.Type("x");
    d.pc.In(kBase + 5);
    EXPECT_EQ(d.recorder.calls, 0);
  }
  EXPECT_EQ(d.recorder.received, "x");
}

TEST(PcDevicesTest, AMaskedRequestWaitsForTheMaskToOpen) {
  Devices d;
  d.pc.Out(0x21, 0xFF);
  d.line.Type("m");
  d.pc.Service();
  EXPECT_EQ(d.recorder.calls, 0);
  d.pc.Out(0x21, 0xEF);
  EXPECT_EQ(d.recorder.received, "m");
}

TEST(PcDevicesTest, Out2GatesTheInterruptLine) {
  Devices d;
  d.pc.Out(kBase + 4, 0x03);
  d.line.Type("g");
  d.pc.Service();
  EXPECT_EQ(d.recorder.calls, 0);
  EXPECT_EQ(d.pc.In(kBase + 5) & 0x01, 0x01) << "the byte is there to be polled";
  d.pc.Out(kBase + 4, 0x0B);
  EXPECT_EQ(d.recorder.received, "g");
}

TEST(PcDevicesTest, TransmitterEmptyFollowsTheLine) {
  Devices d;
  d.line.set_can_send(false);
  d.pc.Out(kBase + 1, 0x0B);
  EXPECT_EQ(d.pc.In(kBase + 5) & 0x20, 0);
  EXPECT_EQ(d.recorder.calls, 0) << "no transmitter interrupt while the line takes nothing";
  d.line.set_can_send(true);
  d.pc.Service();
  EXPECT_EQ(d.recorder.ids, "2");
  EXPECT_EQ(d.pc.In(kBase + 5) & 0x60, 0x60);
  d.pc.Out(kBase, 'z');
  EXPECT_EQ(d.line.output(), "z");
}

TEST(PcDevicesTest, SwitchingTheTransmitInterruptOnRaisesItAtOnce) {
  Devices d;
  d.pc.Out(kBase + 1, 0x0B);
  EXPECT_EQ(d.recorder.ids, "2");
}

TEST(PcDevicesTest, CarrierChangeRaisesAModemStatusInterrupt) {
  Devices d;
  EXPECT_EQ(d.pc.In(kBase + 6) & 0xB0, 0xB0);
  d.line.set_carrier(false);
  d.pc.Service();
  EXPECT_EQ(d.recorder.ids, "0");
  EXPECT_EQ(d.pc.In(kBase + 6) & 0x88, 0) << "read by the handler: the change is no longer flagged";
}

TEST(PcDevicesTest, TheDivisorSetsTheLineSpeedWhenTheLatchCloses) {
  Devices d;
  d.pc.Out(kBase + 3, 0x83);
  d.pc.Out(kBase, 12);
  d.pc.Out(kBase + 1, 0);
  EXPECT_EQ(d.line.speed(), 0);
  d.pc.Out(kBase + 3, 0x03);
  EXPECT_EQ(d.line.speed(), 9600);
  EXPECT_EQ(d.pc.In(kBase + 1), 0x09) << "the interrupt enable register is back";
}

TEST(PcDevicesTest, AStrayInterruptEndsItself) {
  FakeClock clock;
  MemoryLine line;
  PcDevices pc{clock, &line, {{{kBase, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}}, 1};
  pc.Out(kBase + 4, 0x0B);
  pc.Out(kBase + 1, 0x01);
  pc.Out(0x21, 0xEF);
  line.Type("s");
  pc.Service();
  EXPECT_EQ(pc.pic().inService(0), 0);
  EXPECT_EQ(pc.In(kBase + 5) & 0x01, 0x01);
}

TEST(PcDevicesTest, WithoutEndOfInterruptTheLineStaysInService) {
  Devices d;
  d.recorder.endOfInterrupt = false;
  d.line.Type("1");
  d.pc.Service();
  d.line.Type("2");
  d.pc.Service();
  EXPECT_EQ(d.recorder.calls, 1);
  EXPECT_EQ(d.pc.pic().inService(0), 0x10);
}

}  // namespace
}  // namespace zw::platform
