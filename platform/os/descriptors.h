// Small things done with file descriptors: the standard streams, writing
// without blocking, and the socket pair a transfer program gets in place of
// a telnet line, so nothing above platform/ makes these system calls itself.
#pragma once
#include <string>
#include <string_view>

namespace zw::platform {

inline constexpr int kStandardInput = 0, kStandardOutput = 1, kStandardError = 2;

// Whether two descriptors lead to the same file, socket or device.
bool SameOpenFile(int a, int b);

// Which standard streams lead to the caller's line (its input and output
// descriptors): the sysop's terminal and the log must leave those alone.
struct StreamsOnLine {
  bool Input = false, Output = false, Error = false;
};
StreamsOnLine StandardStreamsOn(int lineIn, int lineOut);
// The same for the line /H names (0: standard input and output; -1: none).
StreamsOnLine StandardStreamsOnHandle(int handle);

// Writes what the descriptor takes now, never waiting, also on a socket
// left in blocking mode; what is written leaves `data`. False when the
// other side has gone.
bool WriteSome(int fd, std::string& data);
// Writes all of the text, as far as the descriptor takes it: a message on
// standard output or standard error.
void WriteAll(int fd, std::string_view text);

// A connected pair of local stream sockets, closed on exec: one end for the
// door, one for a child program.
class SocketPair {
 public:
  SocketPair() = default;
  SocketPair(const SocketPair&) = delete;
  SocketPair& operator=(const SocketPair&) = delete;
  ~SocketPair() { Close(); }
  bool Open();
  bool isOpen() const { return DoorEnd_ >= 0; }
  int doorEnd() const { return DoorEnd_; }
  int childEnd() const { return ChildEnd_; }
  // Once the child holds its own copy.
  void CloseChildEnd();
  void Close();

 private:
  int DoorEnd_ = -1, ChildEnd_ = -1;
};

}  // namespace zw::platform
