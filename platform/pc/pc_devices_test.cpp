/*
 * Exercises PcDevices through port reads and writes over an in-memory line, and checks what an
 * installed handler saw. Devices joins the parts, and its Recorder runs inside the port access or
 * Service call that delivers. Changing the line alone delivers nothing, so a test changes it and
 * then touches a port, calls Service or ends an interrupts-off section.
 */
#include "platform/pc/pc_devices.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_line.h"

#include <gtest/gtest.h>

#include <string>

namespace zw::platform {
namespace {

constexpr uint16_t kBase = 0x3F8;

// A handler that records the identification it finds and reads what came.
struct Recorder {
  PcDevices* Pc = nullptr;
  std::string Ids, Received;
  int Calls = 0;
  bool EndOfInterrupt = true;
  static void Entry(void* self) { static_cast<Recorder*>(self)->Run(); }
  void Run() {
    ++Calls;
    EXPECT_FALSE(Pc->InterruptsEnabled());
    // Bit 0 set means nothing is pending. Every cause met has to be cleared or the loop would not
    // end: 4 by reading the data, 0 by reading the modem status, 2 by the identification read
    // itself.
    for (uint8_t id; !((id = Pc->In(kBase + 2)) & 1);) {
      Ids += static_cast<char>('0' + id);
      if (id == 4) Received += static_cast<char>(Pc->In(kBase));
      if (id == 0) Pc->In(kBase + 6);
      if (id == 2) Pc->Out(kBase + 1, Pc->In(kBase + 1) & ~0x02);
    }
    if (EndOfInterrupt) Pc->Out(0x20, 0x20);
  }
};

struct Devices {
  testing::FakeClock Clock;
  testing::MemoryLine Line;
  PcDevices Pc{Clock, &Line, {{{kBase, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}}, 1};
  platform::Recorder Recorder;
  // Hooks line 4 and lets the UART's received-data and modem interrupts through.
  explicit Devices(uint8_t interruptEnable = 0x09) {
    Recorder.Pc = &Pc;
    Pc.SetVector(0x0C, {&Recorder::Entry, &Recorder});
    Pc.Out(kBase + 4, 0x0B);
    Pc.Out(kBase + 1, interruptEnable);
    Pc.Out(0x21, 0xEF);
  }
};

TEST(PcDevicesTest, InputIsDeliveredWhenAPortIsTouched) {
  Devices d;
  d.Line.Type("ab");
  EXPECT_EQ(d.Recorder.Calls, 0) << "nothing happens between touches";
  // Reading 'a' refills the buffer with 'b' at once, so a single handler run finds identification
  // 4 twice.
  d.Pc.In(0x21);
  EXPECT_EQ(d.Recorder.Received, "ab");
  EXPECT_EQ(d.Recorder.Ids, "44");
  EXPECT_EQ(d.Pc.pic().inService(0), 0);
}

TEST(PcDevicesTest, InterruptsOffHoldsDeliveryUntilTheSectionEnds) {
  Devices d;
  {
    InterruptsOff off(d.Pc);
    d.Line.Type("x");
    // The read moves the byte into the UART and latches its request, which waits until the
    // destructor turns interrupts back on.
    d.Pc.In(kBase + 5);
    EXPECT_EQ(d.Recorder.Calls, 0);
  }
  EXPECT_EQ(d.Recorder.Received, "x");
}

TEST(PcDevicesTest, AMaskedRequestWaitsForTheMaskToOpen) {
  Devices d;
  d.Pc.Out(0x21, 0xFF);
  d.Line.Type("m");
  d.Pc.Service();
  EXPECT_EQ(d.Recorder.Calls, 0);
  // The edge stayed latched behind the mask, so opening the mask is enough.
  d.Pc.Out(0x21, 0xEF);
  EXPECT_EQ(d.Recorder.Received, "m");
}

TEST(PcDevicesTest, Out2GatesTheInterruptLine) {
  Devices d;
  d.Pc.Out(kBase + 4, 0x03);
  d.Line.Type("g");
  d.Pc.Service();
  EXPECT_EQ(d.Recorder.Calls, 0);
  EXPECT_EQ(d.Pc.In(kBase + 5) & 0x01, 0x01) << "the byte is there to be polled";
  d.Pc.Out(kBase + 4, 0x0B);
  EXPECT_EQ(d.Recorder.Received, "g");
}

TEST(PcDevicesTest, TransmitterEmptyFollowsTheLine) {
  Devices d;
  d.Line.set_can_send(false);
  d.Pc.Out(kBase + 1, 0x0B);
  EXPECT_EQ(d.Pc.In(kBase + 5) & 0x20, 0);
  EXPECT_EQ(d.Recorder.Calls, 0) << "no transmitter interrupt while the line takes nothing";
  d.Line.set_can_send(true);
  d.Pc.Service();
  EXPECT_EQ(d.Recorder.Ids, "2");
  EXPECT_EQ(d.Pc.In(kBase + 5) & 0x60, 0x60);
  d.Pc.Out(kBase, 'z');
  EXPECT_EQ(d.Line.output(), "z");
}

TEST(PcDevicesTest, SwitchingTheTransmitInterruptOnRaisesItAtOnce) {
  Devices d;
  d.Pc.Out(kBase + 1, 0x0B);
  EXPECT_EQ(d.Recorder.Ids, "2");
}

TEST(PcDevicesTest, CarrierChangeRaisesAModemStatusInterrupt) {
  Devices d;
  EXPECT_EQ(d.Pc.In(kBase + 6) & 0xB0, 0xB0);
  d.Line.set_carrier(false);
  d.Pc.Service();
  EXPECT_EQ(d.Recorder.Ids, "0");
  EXPECT_EQ(d.Pc.In(kBase + 6) & 0x88, 0) << "read by the handler: the change is no longer flagged";
}

TEST(PcDevicesTest, TheDivisorSetsTheLineSpeedWhenTheLatchCloses) {
  Devices d;
  // Bit 80h opens the divisor latch, so the next two writes store 12 and 0 there; closing it gives
  // 115200 / 12 = 9600.
  d.Pc.Out(kBase + 3, 0x83);
  d.Pc.Out(kBase, 12);
  d.Pc.Out(kBase + 1, 0);
  EXPECT_EQ(d.Line.speed(), 0);
  d.Pc.Out(kBase + 3, 0x03);
  EXPECT_EQ(d.Line.speed(), 9600);
  EXPECT_EQ(d.Pc.In(kBase + 1), 0x09) << "the interrupt enable register is back";
}

TEST(PcDevicesTest, AStrayInterruptEndsItself) {
  testing::FakeClock clock;
  testing::MemoryLine line;
  PcDevices pc{clock, &line, {{{kBase, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}}, 1};
  pc.Out(kBase + 4, 0x0B);
  pc.Out(kBase + 1, 0x01);
  pc.Out(0x21, 0xEF);
  line.Type("s");
  // The default handler only ends the interrupt: the byte stays unread and the line high, so no
  // second edge follows.
  pc.Service();
  EXPECT_EQ(pc.pic().inService(0), 0);
  EXPECT_EQ(pc.In(kBase + 5) & 0x01, 0x01);
}

TEST(PcDevicesTest, WithoutEndOfInterruptTheLineStaysInService) {
  Devices d;
  d.Recorder.EndOfInterrupt = false;
  d.Line.Type("1");
  d.Pc.Service();
  d.Line.Type("2");
  // Reading '1' let the line fall, so '2' makes a new edge, but in-service bit 4 (10h) holds it
  // back.
  d.Pc.Service();
  EXPECT_EQ(d.Recorder.Calls, 1);
  EXPECT_EQ(d.Pc.pic().inService(0), 0x10);
}

}  // namespace
}  // namespace zw::platform
