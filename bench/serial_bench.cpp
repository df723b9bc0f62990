// What the emulated PC devices cost the program: a screen of 4000 bytes sent
// through each back end (on a line in memory and on a telnet socket), and
// 2048 received bytes taken.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string>

#include "door/console.h"
#include "door/door.h"
#include "door/serial_fossil.h"
#include "door/serial_uart.h"
#include "platform/line/fd_line.h"
#include "tests/support/test_door.h"

namespace {

using namespace zw;

struct SerialDoor : testing::TestMachine {
  door::Door door{machine};
  platform::MemoryLine memory;
  std::unique_ptr<platform::FdLine> socket;
  int caller = -1;

  // On a line in memory, or (`overSocket`) on a telnet socket whose far end the benchmark reads.
  explicit SerialDoor(bool fossil, bool overSocket = false) {
    platform::Line* line = &memory;
    if (overSocket) {
      int fds[2];
      socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
      std::string error;
      socket = platform::OpenHandleLine(fds[0], true, error);
      caller = fds[1];
      line = socket.get();
    }
    auto& s = door.session;
    s.PortBase = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
    s.PortIrq = {4, 3, 4, 3};
    s.ComPort = 1;
    std::array<platform::PcDevices::SerialPort, 4> ports{{{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}};
    auto pc = std::make_unique<platform::PcDevices>(clock, line, ports, 1);
    if (fossil) {
      door.channel.backend = std::make_unique<door::FossilBackend>(door, std::move(pc));
    } else {
      door.channel.backend = std::make_unique<door::UartBackend>(door, std::move(pc));
    }
    door::OpenChannel(door, 1);
    door::SetSpeed(door, 38400);
  }
  ~SerialDoor() {
    if (socket) socket->Release();
    if (caller >= 0) close(caller);
  }
  void Drain() {
    if (!socket) {
      benchmark::DoNotOptimize(memory.TakeOutput());
      return;
    }
    door::FlushChannel(door);
    char buf[65536];
    while (recv(caller, buf, sizeof buf, MSG_DONTWAIT) > 0) {
    }
  }
};

void SendScreen(benchmark::State& state) {
  SerialDoor d(state.range(0) == 1, state.range(1) == 1);
  std::string screen(4000, 'x');
  for (auto _ : state) {
    door::SendRemote(d.door, screen);
    d.Drain();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4000);
}
BENCHMARK(SendScreen)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"fossil", "socket"});

void ReceiveRing(benchmark::State& state) {
  SerialDoor d(state.range(0) == 1);
  std::string input(2048, 'k');
  for (auto _ : state) {
    d.memory.Type(input);
    uint8_t key = 0;
    while (door::CarrierDetected(d.door) && door::ReadRemoteKey(d.door, key)) benchmark::DoNotOptimize(key);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2048);
}
BENCHMARK(ReceiveRing)->Arg(0)->Arg(1)->ArgName("fossil");

}  // namespace

BENCHMARK_MAIN();
