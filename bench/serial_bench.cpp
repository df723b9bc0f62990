// What the emulated PC devices cost the program: a screen of 4000 bytes sent
// through each back end (on a line in memory and on a telnet socket), a play
// screen's 2 KB sent in the 472 pieces the game sends it in, and 2048
// received bytes taken.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "door/console.h"
#include "door/door.h"
#include "door/line_open.h"
#include "platform/line/fd_line.h"
#include "serial/fossil_driver.h"
#include "serial/uart_driver.h"
#include "tests/support/memory_line.h"
#include "tests/support/test_door.h"

namespace {

using namespace zw;

struct SerialDoor : testing::TestMachine {
  door::Door Door{Machine};
  zw::testing::MemoryLine Memory;
  std::unique_ptr<platform::FdLine> Socket;
  int Caller = -1;

  // On a line in memory, or (`overSocket`) on a telnet socket whose far end the benchmark reads.
  explicit SerialDoor(bool fossil, bool overSocket = false) {
    platform::Line* line = &Memory;
    if (overSocket) {
      int fds[2];
      socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
      std::string error;
      Socket = platform::OpenHandleLine(fds[0], true, error);
      Caller = fds[1];
      line = Socket.get();
    }
    auto& s = Door.Session;
    s.PortBase = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
    s.PortIrq = {4, 3, 4, 3};
    s.ComPort = 1;
    std::array<platform::PcDevices::SerialPort, 4> ports{{{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}};
    auto pc = std::make_unique<platform::PcDevices>(Clock, line, ports, 1);
    if (fossil) {
      Door.Channel.Backend = std::make_unique<serial::FossilBackend>(door::DriverContextOf(Door), std::move(pc));
    } else {
      Door.Channel.Backend = std::make_unique<serial::UartBackend>(door::DriverContextOf(Door), std::move(pc));
    }
    serial::OpenChannel(Door.Channel, 1);
    serial::SetSpeed(Door.Channel, 38400);
  }
  ~SerialDoor() {
    if (Socket) Socket->Release();
    if (Caller >= 0) close(Caller);
  }
  void Drain() {
    if (!Socket) {
      benchmark::DoNotOptimize(Memory.TakeOutput());
      return;
    }
    serial::FlushChannel(Door.Channel);
    char buf[65536];
    while (recv(Caller, buf, sizeof buf, MSG_DONTWAIT) > 0) {
    }
  }
};

void SendScreen(benchmark::State& state) {
  SerialDoor d(state.range(0) == 1, state.range(1) == 1);
  std::string screen(4000, 'x');
  for (auto _ : state) {
    door::SendRemote(d.Door, screen);
    d.Drain();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4000);
}
BENCHMARK(SendScreen)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"fossil", "socket"});

// A play screen's 2 KB as the game sends it: a colour, a cell, a colour, a
// frame, 118 times over, each its own text.
void SendScreenInPieces(benchmark::State& state) {
  SerialDoor d(state.range(0) == 1, state.range(1) == 1);
  const std::string_view pieces[] = {"\x1b[1;33m", "__", "\x1b[0;36m", "\xB3"};
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (int cell = 0; cell < 118; ++cell) {
      for (std::string_view p : pieces) {
        door::SendRemote(d.Door, p);
        bytes += p.size();
      }
    }
    d.Drain();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(SendScreenInPieces)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"fossil", "socket"});

void ReceiveRing(benchmark::State& state) {
  SerialDoor d(state.range(0) == 1);
  std::string input(2048, 'k');
  for (auto _ : state) {
    d.Memory.Type(input);
    uint8_t key = 0;
    while (serial::CarrierDetected(d.Door.Channel) && door::ReadRemoteKey(d.Door, key)) benchmark::DoNotOptimize(key);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2048);
}
BENCHMARK(ReceiveRing)->Arg(0)->Arg(1)->ArgName("fossil");

}  // namespace

BENCHMARK_MAIN();
