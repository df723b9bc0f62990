#include "door/config.h"
#include "door/door.h"
#include "door/serial_fossil.h"
#include "door/serial_uart.h"
#include "platform/fd_line.h"
#include "platform/terminal.h"

namespace zw::door {
namespace {

std::string DevicePath(const DoorSession& s) {
  const std::string& named = s.ComDevice[static_cast<size_t>(s.ComPort - 1)];
  return named.empty() ? "/dev/ttyS" + std::to_string(s.ComPort - 1) : named;
}

constexpr int kStandardError = 2;

// The sysop's terminal must not read or draw on what has turned out to be
// the caller's line; given back first, so the line finds it as it was.
void GiveUpTerminalSides(Door& door, int inFd, int outFd) {
  for (int fd : {0, 1}) {
    bool isLine = fd == inFd || fd == outFd || platform::SameOpenFile(fd, inFd) || platform::SameOpenFile(fd, outFd);
    if (isLine && door.machine.terminal) door.machine.terminal->ReleaseDescriptor(fd);
  }
  if (platform::SameOpenFile(kStandardError, inFd) || platform::SameOpenFile(kStandardError, outFd)) {
    door.machine.log = nullptr;
  }
}

}  // namespace

bool OpenCallerLine(Door& door) {
  auto& s = door.session;
  std::unique_ptr<platform::FdLine> line;
  std::string error;
  if (s.LineHandle >= 0) {
    // A handed-over line backs whichever port the drop file names; port 1 when it names none.
    if (s.ComPort == 0) s.ComPort = 1;
    GiveUpTerminalSides(door, s.LineHandle, s.LineHandle == 0 ? 1 : s.LineHandle);
    line = platform::OpenHandleLine(s.LineHandle, s.Telnet, error);
    if (!line) {
      DoorError(door, "Cannot use the caller's line: " + error + ".");
      return false;
    }
  } else if (s.ComPort >= 1 && s.ComPort <= 4) {
    std::string path = DevicePath(s);
    line = platform::OpenDeviceLine(path, error);
    if (!line) {
      DoorError(door, "Cannot open " + path + " for COM" + std::to_string(s.ComPort) + ": " + error + ".");
      return false;
    }
  }
  // Without a line (no port 1-4), the channel finds no carrier and the first
  // output to the caller ends the call.
  door.line = std::move(line);
  std::array<platform::PcDevices::SerialPort, 4> ports;
  for (size_t i = 0; i < 4; ++i) ports[i] = {s.PortBase[i], s.PortIrq[i]};
  auto pc = std::make_unique<platform::PcDevices>(door.machine.clock, door.line.get(), ports, s.ComPort);
  if (door.channel.Driver == SerialDriver::Fossil) {
    door.channel.backend = std::make_unique<FossilBackend>(door, std::move(pc));
  } else {
    door.channel.backend = std::make_unique<UartBackend>(door, std::move(pc));
  }
  return true;
}

}  // namespace zw::door
