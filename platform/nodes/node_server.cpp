#include "platform/nodes/node_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/os/exit.h"

namespace zw::platform {
namespace {

// What a fatal signal's handler needs to take the socket away: plain data.
struct PublishedSocket {
  volatile sig_atomic_t active = 0;
  int directoryFd = -1;
  char name[64] = {};
};
PublishedSocket g_published;

void RemovePublishedSocket() {
  if (g_published.active) unlinkat(g_published.directoryFd, g_published.name, 0);
}

// Another node may be claiming a name in the same directory at this moment.
class DirectoryLock {
 public:
  explicit DirectoryLock(int fd) : fd_(fd) {
    // A node never waits long for another: past this it claims unlocked.
    for (int i = 0; i < 100; ++i) {
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      usleep(10000);
    }
  }
  ~DirectoryLock() {
    if (held_) flock(fd_, LOCK_UN);
  }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  int fd_;
  bool held_ = false;
};

}  // namespace

std::unique_ptr<NodeServer> NodeServer::Open(const std::string& directory, int node, VideoMemory& video, Clock& clock,
                                             std::string& error) {
  auto dir = OpenNodeDirectory(directory, true, error);
  if (!dir) return nullptr;
  std::unique_ptr<NodeServer> server(new NodeServer(*dir, video, clock));
  if (!server->Claim(node, error)) return nullptr;
  return server;
}

NodeServer::NodeServer(NodeDirectory directory, VideoMemory& video, Clock& clock)
    : directory_(std::move(directory)), video_(video), clock_(clock) {}

bool NodeServer::Claim(int node, std::string& error) {
  DirectoryLock lock(directory_.fd);
  std::string name;
  for (long pid : {0L, static_cast<long>(getpid())}) {
    std::string candidate = NodeSocketName(node, pid);
    SocketState state = ProbeNodeSocket(directory_, candidate);
    if (state == SocketState::Stale && unlinkat(directory_.fd, candidate.c_str(), 0) == 0) state = SocketState::Free;
    if (state == SocketState::Free) {
      name = candidate;
      sharesNumber_ = pid != 0;
      break;
    }
  }
  if (name.empty()) {
    error = "neither " + NodeSocketName(node) + " nor " + NodeSocketName(node, getpid()) + " in " + directory_.path +
            " can be used";
    return false;
  }
  std::string address = NodeSocketAddress(directory_, name);
  sockaddr_un sun{};
  sun.sun_family = AF_UNIX;
  if (address.size() >= sizeof sun.sun_path || name.size() >= sizeof g_published.name) {
    error = "the path of " + name + " is too long for a socket";
    return false;
  }
  std::memcpy(sun.sun_path, address.data(), address.size());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("cannot make a socket: ") + std::strerror(errno);
    return false;
  }
  // Made unreachable, then opened exactly as far as the directory allows.
  mode_t oldMask = umask(0177);
  int bound = bind(fd, reinterpret_cast<sockaddr*>(&sun), sizeof sun);
  int bindError = errno;
  umask(oldMask);
  if (bound != 0) {
    error = "cannot make " + directory_.path + "/" + name + ": " + std::strerror(bindError);
    close(fd);
    return false;
  }
  if (directory_.groupOpen) {
    // Fails unless the door's user is in that group; a set-group directory
    // has given the socket its group already.
    int ignored = fchownat(directory_.fd, name.c_str(), static_cast<uid_t>(-1), directory_.group, AT_SYMLINK_NOFOLLOW);
    (void)ignored;
    fchmodat(directory_.fd, name.c_str(), 0660, 0);
  }
  struct stat st {};
  if (listen(fd, 8) != 0 || fstatat(directory_.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    error = "cannot listen on " + directory_.path + "/" + name + ": " + std::strerror(errno);
    unlinkat(directory_.fd, name.c_str(), 0);
    close(fd);
    return false;
  }
  listenFd_ = fd;
  name_ = name;
  path_ = directory_.path + "/" + name;
  inode_ = st.st_ino;
  device_ = st.st_dev;
  std::memcpy(g_published.name, name.c_str(), name.size() + 1);
  g_published.directoryFd = directory_.fd;
  g_published.active = 1;
  AddFatalSignalCleanup(RemovePublishedSocket);
  return true;
}

NodeServer::~NodeServer() {
  for (auto& w : watchers_) close(w->fd);
  watchers_.clear();
  if (listenFd_ >= 0) {
    g_published.active = 0;
    RemoveFatalSignalCleanup(RemovePublishedSocket);
    close(listenFd_);
    // Only our own socket: never one a later node has put in its place.
    struct stat st {};
    if (fstatat(directory_.fd, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_ino == inode_ &&
        st.st_dev == device_) {
      unlinkat(directory_.fd, name_.c_str(), 0);
    }
  }
  CloseNodeDirectory(directory_);
}

uint8_t NodeServer::TakeKey() {
  if (keys_.empty()) return 0;
  uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void NodeServer::SendStatus(Watcher& w) {
  NodeStatus s = status ? status() : NodeStatus{};
  s.pid = getpid();
  s.keyboard = keyboard_ == nullptr ? KeyboardHolder::None
               : keyboard_ == &w    ? KeyboardHolder::You
                                    : KeyboardHolder::Other;
  s.watchers = static_cast<int>(
      std::count_if(watchers_.begin(), watchers_.end(), [](const auto& o) { return !o->dropped; }));
  w.out.Put(WatcherOutput::Kind::Status, EncodeStatus(s), clock_.MonotonicMs());
}

void NodeServer::Publish() {
  if (video_.changes != publishedChanges_ || video_.bellsRung != publishedBells_) {
    for (auto& w : watchers_) {
      w->screenDue = true;
      w->bells += video_.bellsRung - publishedBells_;
    }
  }
  publishedChanges_ = video_.changes;
  publishedBells_ = video_.bellsRung;
  Deliver();
}

void NodeServer::Deliver() {
  do {
    if (statusChanged_) {
      statusChanged_ = false;
      for (auto& w : watchers_) {
        if (!w->dropped) SendStatus(*w);
      }
    }
    for (auto& w : watchers_) Write(*w);
    // A watcher dropped on the way changes the count the others are told.
    std::erase_if(watchers_, [](const auto& w) {
      if (w->dropped) close(w->fd);
      return w->dropped;
    });
  } while (statusChanged_);
}

bool NodeServer::PeerAllowed(int fd) const {
  ucred cred{};
  socklen_t length = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  if (cred.uid == geteuid() || cred.uid == 0) return true;
  if (!directory_.groupOpen) return false;
  if (cred.gid == directory_.group) return true;
  gid_t groups[256];
  length = sizeof groups;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups, &length) != 0) return false;
  size_t count = length / sizeof(gid_t);
  return std::find(groups, groups + count, directory_.group) != groups + count;
}

void NodeServer::Accept() {
  for (;;) {
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // none left, or a connection that went before it was taken
    }
    if (watchers_.size() >= kMaxWatchers || !PeerAllowed(fd)) {
      close(fd);
      continue;
    }
    auto w = std::make_unique<Watcher>();
    w->fd = fd;
    int64_t now = clock_.MonotonicMs();
    w->out = WatcherOutput(now);
    w->out.Put(WatcherOutput::Kind::Once, EncodeHello(), now);
    watchers_.push_back(std::move(w));
    SendStatus(*watchers_.back());
    watchers_.back()->screenDue = true;
    statusChanged_ = true;  // everyone's watcher count
  }
}

void NodeServer::Obey(Watcher& w, const MessageReader::Message& m) {
  switch (m.type) {
    case message::kKeys: {
      if (keyboard_ != &w) return;
      for (size_t i = 0; i < m.payload.size(); ++i) {
        bool extended = m.payload[i] == 0;
        // An extended key is 0 and its scan code together, or nothing.
        if (extended && i + 1 >= m.payload.size()) return;
        if (keys_.size() + (extended ? 2 : 1) > kMaxKeys) return;
        keys_.push_back(static_cast<uint8_t>(m.payload[i]));
        if (extended) keys_.push_back(static_cast<uint8_t>(m.payload[++i]));
      }
      return;
    }
    case message::kTake:
      if (keyboard_ == nullptr) {
        keyboard_ = &w;
        statusChanged_ = true;
      } else {
        SendStatus(w);  // the answer: someone else has it
      }
      return;
    case message::kReturn:
      if (keyboard_ == &w) {
        keyboard_ = nullptr;
        statusChanged_ = true;
      }
      return;
    default: return;  // a later version's message
  }
}

void NodeServer::Read(Watcher& w) {
  if (w.dropped) return;
  // One read a wake: a watcher that floods the node cannot keep it busy.
  char buf[4096];
  ssize_t n = recv(w.fd, buf, sizeof buf, MSG_DONTWAIT);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    Drop(w);
    return;
  }
  if (n < 0) return;
  w.in.Feed(std::string_view(buf, static_cast<size_t>(n)));
  while (auto m = w.in.Next()) Obey(w, *m);
  if (w.in.broken()) Drop(w);
}

void NodeServer::Write(Watcher& w, bool writable) {
  if (w.dropped) return;
  int64_t now = clock_.MonotonicMs();
  // Until the poll says it has room again, a full socket is not tried.
  if (writable) w.blocked = false;
  while (!w.blocked) {
    // The screen is taken as it is when the watcher can take it: one that
    // reads nothing costs the node no copy of each change.
    if (w.screenDue && w.out.empty()) {
      int bells = static_cast<int>(std::min<uint64_t>(w.bells, 255));
      w.out.Put(WatcherOutput::Kind::Screen, EncodeScreen(video_, bells), now);
      w.screenDue = false;
      w.bells = 0;
    }
    if (w.out.empty()) break;
    std::string_view bytes = w.out.Front();
    ssize_t n = send(w.fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      w.out.Consumed(static_cast<size_t>(n), now);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      w.blocked = true;
    } else if (!(n < 0 && errno == EINTR)) {
      Drop(w);
      return;
    }
  }
  if (w.out.Stalled(now, kStalledMs)) Drop(w);
}

void NodeServer::Drop(Watcher& w) {
  if (w.dropped) return;
  w.dropped = true;
  if (keyboard_ == &w) keyboard_ = nullptr;
  statusChanged_ = true;  // one watcher fewer
}

void NodeServer::Prepare(std::vector<pollfd>& fds) {
  fds.push_back(pollfd{listenFd_, POLLIN, 0});
  for (auto& w : watchers_) {
    fds.push_back(pollfd{w->fd, static_cast<short>(POLLIN | (w->out.empty() ? 0 : POLLOUT)), 0});
  }
}

void NodeServer::Handle(const pollfd* fds, size_t count) {
  // The watchers as Prepare listed them: the ones accepted below come after.
  size_t listed = std::min(count > 0 ? count - 1 : 0, watchers_.size());
  for (size_t i = 0; i < listed; ++i) {
    const pollfd& p = fds[1 + i];
    Watcher& w = *watchers_[i];
    if (p.fd != w.fd) continue;
    if (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) Read(w);
    if (p.revents & POLLOUT) Write(w, true);
  }
  if (count > 0 && (fds[0].revents & POLLIN)) Accept();
  Deliver();
}

}  // namespace zw::platform
