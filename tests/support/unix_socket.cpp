/*
 * Binds or connects Unix stream sockets for tests. A descriptor handed out is the caller's to
 * close; on failure nothing stays open.
 */
#include "tests/support/unix_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

namespace zw::testing {
namespace {
sockaddr_un Address(const std::string& path) {
  sockaddr_un sun{};
  sun.sun_family = AF_UNIX;
  std::snprintf(sun.sun_path, sizeof sun.sun_path, "%s", path.c_str());
  return sun;
}
}  // namespace

int BindUnixSocket(const std::string& path) {
  // SOCK_CLOEXEC keeps the descriptor from passing to a program started with exec.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un sun = Address(path);
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&sun), sizeof sun) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

bool LeaveDeadSocket(const std::string& path) {
  int fd = BindUnixSocket(path);
  if (fd < 0) return false;
  // Closing does not remove the file that bind made, so the path stays while connecting to it is
  // refused.
  close(fd);
  return true;
}

int ConnectUnixSocket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un sun = Address(path);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&sun), sizeof sun) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

}  // namespace zw::testing
