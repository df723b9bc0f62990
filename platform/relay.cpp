#include "platform/relay.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process.h"
#include "platform/telnet.h"

namespace zw::platform {
namespace {

// Writes what it can without blocking; false when the other side is gone.
bool WriteSome(int fd, std::string& data) {
  while (!data.empty()) {
    ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == ENOTSOCK) n = write(fd, data.data(), data.size());
    if (n > 0) {
      data.erase(0, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

}  // namespace

int RelayTelnetChild(int pid, int childEnd, int lineIn, int lineOut, const std::string& pending) {
  TelnetDecoder decoder(false);  // a transfer is binary: no Enter rule
  std::string toChild = pending, toLine;
  bool lineOpen = true, childOpen = true;
  int status = -1;
  bool ended = false;
  char buf[8192];
  while (true) {
    if (!ended && ChildEnded(pid, status)) ended = true;
    if (ended && (!childOpen || (toLine.empty() && !lineOpen))) break;
    pollfd fds[3];
    int count = 0, childIndex = -1, inIndex = -1;
    if (childOpen) {
      childIndex = count;
      fds[count++] = pollfd{childEnd, static_cast<short>(POLLIN | (toChild.empty() ? 0 : POLLOUT)), 0};
    }
    // Once the program is gone, what the caller sends is for the door again.
    if (lineOpen && childOpen && !ended && toChild.size() < sizeof buf * 8) {
      inIndex = count;
      fds[count++] = pollfd{lineIn, POLLIN, 0};
    }
    if (lineOpen && !toLine.empty()) fds[count++] = pollfd{lineOut, POLLOUT, 0};
    // Once the program has ended, only its last bytes are waited for, briefly.
    int ready = poll(fds, static_cast<nfds_t>(count), ended ? 200 : 50);
    if (ready < 0 && errno != EINTR) break;
    if (ready == 0 && ended) break;
    if (childIndex >= 0 && (fds[childIndex].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t n = read(childEnd, buf, sizeof buf);
      if (n > 0) {
        for (ssize_t i = 0; i < n; ++i) TelnetEncode(static_cast<uint8_t>(buf[i]), toLine);
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        childOpen = false;
      }
    }
    if (inIndex >= 0 && (fds[inIndex].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t n = read(lineIn, buf, sizeof buf);
      if (n > 0) {
        decoder.Feed(std::string_view(buf, static_cast<size_t>(n)), toChild);
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        lineOpen = false;  // the caller hung up: the program sees its input end
        shutdown(childEnd, SHUT_WR);
      }
    }
    if (childOpen && !toChild.empty() && !WriteSome(childEnd, toChild)) childOpen = false;
    if (lineOpen && !toLine.empty() && !WriteSome(lineOut, toLine)) lineOpen = false;
  }
  if (!ended) status = WaitChild(pid);
  return status;
}

}  // namespace zw::platform
