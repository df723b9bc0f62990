/*
 * Names the nodes' sockets, vets the directory that holds them and finds out whether a node
 * answers behind a name. A caller opens the directory first; listing, probing and connecting then
 * work from the NodeDirectory it gets, whose descriptor must stay open until CloseNodeDirectory.
 * Failures come back as nullopt, -1, a state or an empty list, with the reason in an out parameter
 * where there is one.
 */
#include "platform/nodes/node_socket.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zw::platform {
namespace {

// Ten digits at most, so that the std::stol calls used for sorting cannot overflow a 64-bit long.
bool AllDigits(const std::string& s) {
  return !s.empty() && s.size() <= 10 && s.find_first_not_of("0123456789") == std::string::npos;
}

std::string Octal(mode_t mode) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(mode & 07777));
  return buf;
}

// The address must be shorter than sun_path, because the zeroed structure supplies the terminating
// null.
bool FillAddress(const std::string& address, sockaddr_un& sun) {
  sun = sockaddr_un{};
  sun.sun_family = AF_UNIX;
  if (address.size() >= sizeof sun.sun_path) return false;
  std::memcpy(sun.sun_path, address.data(), address.size());
  return true;
}

}  // namespace

std::string NodeSocketName(int node, long pid) {
  std::string name = "node" + std::to_string(node);
  if (pid > 0) name += "-" + std::to_string(pid);
  return name + ".sock";
}

std::optional<std::string> NodeIdFromSocketName(const std::string& name) {
  const std::string prefix = "node", suffix = ".sock";
  // The length test comes first, so prefix and suffix cannot overlap and at least one character is
  // left for the id: "node.sock" is refused, "node3.sock" gives "3".
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return std::nullopt;
  }
  std::string id = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return SocketNameForNodeId(id) ? std::optional<std::string>(id) : std::nullopt;
}

// Digits with at most one dash get through: "3-12-4" fails because "12-4" is not all digits. No
// slash can pass, so a typed id cannot name anything outside the directory. Leading zeros stay:
// "03" means node03.sock.
std::optional<std::string> SocketNameForNodeId(const std::string& id) {
  size_t dash = id.find('-');
  std::string node = id.substr(0, dash);
  if (!AllDigits(node)) return std::nullopt;
  if (dash != std::string::npos && !AllDigits(id.substr(dash + 1))) return std::nullopt;
  return "node" + id + ".sock";
}

// Pass error in empty, since any text in it after the checks counts as a refusal. On success the
// caller owns the descriptor.
std::optional<NodeDirectory> OpenNodeDirectory(const std::string& path, bool serve, std::string& error) {
  if (path.empty()) {
    error = "no directory is named";
    return std::nullopt;
  }
  if (serve && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot make " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Examines the open descriptor, not the path, so the directory checked is the one handed back
  // even if the path is renamed meanwhile.
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = path + ": " + std::strerror(errno);
    close(fd);
    return std::nullopt;
  }
  // Ownership matters only for serving; a reader may open another user's directory, but the
  // writable check holds for both.
  if (serve && st.st_uid != geteuid()) {
    error = path + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  } else if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    error = path + " is writable by others than its owner (mode " + Octal(st.st_mode) + ")";
  }
  if (!error.empty()) {
    close(fd);
    return std::nullopt;
  }
  NodeDirectory d;
  d.Fd = fd;
  d.Path = path;
  d.GroupOpen = (st.st_mode & S_IXGRP) != 0;
  d.Group = st.st_gid;
  return d;
}

void CloseNodeDirectory(NodeDirectory& directory) {
  if (directory.Fd >= 0) close(directory.Fd);
  directory.Fd = -1;
}

std::vector<std::string> ListNodeSockets(const NodeDirectory& directory, std::string& error) {
  std::vector<std::string> names;
  // closedir closes the descriptor it was given, so it gets a duplicate and the caller's stays
  // open.
  int fd = dup(directory.Fd);
  DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!dir) {
    error = "cannot read " + directory.Path + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return names;
  }
  // A duplicate shares its read position with the original, so without this a second listing would
  // start where the first ended.
  rewinddir(dir);
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (NodeIdFromSocketName(name)) names.push_back(name);
  }
  closedir(dir);
  // Compares numbers, not text: node9 comes before node10, and plain node3 counts as pid 0 and so
  // precedes node3-1234.
  auto key = [](const std::string& name) {
    std::string id = *NodeIdFromSocketName(name);
    size_t dash = id.find('-');
    long node = std::stol(id.substr(0, dash));
    long pid = dash == std::string::npos ? 0 : std::stol(id.substr(dash + 1));
    return std::pair(node, pid);
  };
  std::sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
  return names;
}

std::string NodeSocketAddress(const NodeDirectory& directory, const std::string& name) {
  std::string full = directory.Path + "/" + name;
  if (full.size() < sizeof(sockaddr_un::sun_path)) return full;
  // A short route for long paths, such as /proc/self/fd/7/node3.sock. It holds only in this
  // process and while the directory is open.
  return "/proc/self/fd/" + std::to_string(directory.Fd) + "/" + name;
}

int ConnectNodeSocket(const NodeDirectory& directory, const std::string& name, int& err) {
  sockaddr_un sun{};
  if (!FillAddress(NodeSocketAddress(directory, name), sun)) {
    err = ENAMETOOLONG;
    return -1;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  int r;
  do {
    r = connect(fd, reinterpret_cast<sockaddr*>(&sun), sizeof sun);
  } while (r != 0 && errno == EINTR);
  // A Unix socket connects at once or not at all; a full backlog still has a node behind it.
  if (r != 0 && errno != EAGAIN && errno != EINPROGRESS) {
    err = errno;
    close(fd);
    return -1;
  }
  return fd;
}

SocketState ProbeNodeSocket(const NodeDirectory& directory, const std::string& name) {
  struct stat st {};
  // A symlink is not followed, so it is reported as Other even when it points to a live socket.
  if (fstatat(directory.Fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? SocketState::Free : SocketState::Other;
  }
  if (!S_ISSOCK(st.st_mode)) return SocketState::Other;
  int err = 0;
  int fd = ConnectNodeSocket(directory, name, err);
  if (fd >= 0) {
    close(fd);
    return SocketState::Live;
  }
  if (err == ECONNREFUSED) return SocketState::Stale;
  // The entry vanished between the check above and the connect.
  if (err == ENOENT) return SocketState::Free;
  return SocketState::Other;
}

}  // namespace zw::platform
