/*
 * Compares, writes to and pairs up file descriptors. The stream checks all come down to
 * SameOpenFile, and SocketPair owns both its ends until they are closed.
 */
#include "platform/os/descriptors.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zw::platform {

bool SameOpenFile(int a, int b) {
  struct stat sa {
  }, sb{};
  if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  // An inode number is unique only within its device, so both must agree.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

StreamsOnLine StandardStreamsOn(int lineIn, int lineOut) {
  auto onLine = [&](int fd) {
    return fd == lineIn || fd == lineOut || SameOpenFile(fd, lineIn) || SameOpenFile(fd, lineOut);
  };
  return {onLine(kStandardInput), onLine(kStandardOutput), onLine(kStandardError)};
}

StreamsOnLine StandardStreamsOnHandle(int handle) {
  if (handle < 0) return {};
  // Handle 0 stands for two descriptors, so standard output joins as the output side; another
  // handle serves both ways.
  return StandardStreamsOn(handle, handle == 0 ? kStandardOutput : handle);
}

bool WriteSome(int fd, std::string& data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that would end the
    // process.
    ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == ENOTSOCK) n = write(fd, data.data(), data.size());
    if (n > 0) {
      data.erase(0, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A full buffer is no failure: the unsent rest stays in data for a later call.
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

bool SocketPair::Open() {
  // Opening again must not leak the earlier pair.
  Close();
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  DoorEnd_ = fds[0];
  ChildEnd_ = fds[1];
  return true;
}

// The door's end sees the end of input only when no copy of the child's end is left open, this one
// included.
void SocketPair::CloseChildEnd() {
  if (ChildEnd_ >= 0) close(ChildEnd_);
  ChildEnd_ = -1;
}

void SocketPair::Close() {
  CloseChildEnd();
  if (DoorEnd_ >= 0) close(DoorEnd_);
  DoorEnd_ = -1;
}

}  // namespace zw::platform
