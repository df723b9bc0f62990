#include "platform/line/relay.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/line/telnet.h"
#include "platform/os/descriptors.h"
#include "platform/os/process.h"

namespace zw::platform {

int RelayTelnetChild(int pid, int childEnd, int lineIn, int lineOut, const std::string& pending, TelnetSession& session,
                     const std::function<bool()>& stop, PollSources sources, RelayTraffic* traffic) {
  RelayTraffic unused;
  RelayTraffic& counted = traffic ? *traffic : unused;
  // What waits for the caller is bounded, so a fast program is held up by a
  // slow line instead of piling its output up in the door.
  constexpr size_t kMaxToLine = 64 * 1024;
  constexpr size_t kMaxToChild = 64 * 1024;
  // Once the program has ended, a caller who takes nothing for this long is
  // given up on; the carrier going ends it sooner.
  constexpr int kStalledPolls = 150;  // of 200 ms
  std::string toChild = pending, toLine;
  bool lineOpen = true;
  bool childReadable = true, childWritable = true;
  int status = -1;
  bool ended = false, quiet = false;
  int stalled = 0;
  char buf[8192];
  std::vector<pollfd> fds;
  while (true) {
    if (!ended && ChildEnded(pid, status)) ended = true;
    if (stop && stop()) {
      if (ended) break;
      StopChild(pid);
      return -1;
    }
    if (!lineOpen) toLine.clear();                                   // nobody to take it
    if (ended && (!childReadable || quiet)) session.Finish(toLine);  // a last CR gets its NUL
    if (ended && toLine.empty() && (!childReadable || quiet)) break;
    if (ended && stalled >= kStalledPolls) break;
    fds.clear();
    int childIndex = -1, inIndex = -1, outIndex = -1;
    short childEvents = 0;
    if (childReadable && toLine.size() < kMaxToLine) childEvents |= POLLIN;
    if (childWritable && !toChild.empty()) childEvents |= POLLOUT;
    if (childEvents) {
      childIndex = static_cast<int>(fds.size());
      fds.push_back(pollfd{childEnd, childEvents, 0});
    }
    // Once the program is gone, what the caller sends is for the door again.
    if (lineOpen && childWritable && !ended && toChild.size() < kMaxToChild) {
      inIndex = static_cast<int>(fds.size());
      fds.push_back(pollfd{lineIn, POLLIN, 0});
    }
    if (lineOpen && !toLine.empty()) {
      outIndex = static_cast<int>(fds.size());
      fds.push_back(pollfd{lineOut, POLLOUT, 0});
    }
    size_t own = fds.size();
    int ready = PollWith(fds, sources, ended ? 200 : 50);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {  // the program's and the line's alone, whatever the sources had
      ready = 0;
      for (size_t i = 0; i < own; ++i) ready += fds[i].revents != 0;
    }
    if (ended) {
      quiet = ready == 0;
      stalled = ready == 0 || (outIndex >= 0 && !(fds[outIndex].revents & POLLOUT)) ? stalled + 1 : 0;
    }
    if (childIndex >= 0 && (childEvents & POLLIN) && (fds[childIndex].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t n = read(childEnd, buf, sizeof buf);
      if (n > 0) {
        for (ssize_t i = 0; i < n; ++i) session.Send(static_cast<uint8_t>(buf[i]), toLine);
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        childReadable = false;
      }
    }
    if (inIndex >= 0 && (fds[inIndex].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t n = read(lineIn, buf, sizeof buf);
      if (n > 0) {
        counted.FromLine += static_cast<uint64_t>(n);
        session.Receive(std::string_view(buf, static_cast<size_t>(n)), toChild, toLine);
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        lineOpen = false;  // the caller hung up: the program sees its input end
        shutdown(childEnd, SHUT_WR);
      }
    }
    if (childWritable && !toChild.empty() && !WriteSome(childEnd, toChild)) {
      childWritable = false;  // the program takes no more; what it wrote may still come
      toChild.clear();
    }
    if (lineOpen && !toLine.empty()) {
      size_t before = toLine.size();
      bool open = WriteSome(lineOut, toLine);
      counted.ToLine += before - toLine.size();
      if (!open) {
        lineOpen = false;
        shutdown(childEnd, SHUT_WR);
      }
    }
  }
  if (!ended) status = WaitChild(pid);
  return status;
}

}  // namespace zw::platform
