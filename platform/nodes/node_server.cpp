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
  volatile sig_atomic_t Active = 0;
  int DirectoryFd = -1;
  char Name[64] = {};
};
PublishedSocket g_published;

void RemovePublishedSocket() {
  if (g_published.Active) unlinkat(g_published.DirectoryFd, g_published.Name, 0);
}

// Another node may be claiming a name in the same directory at this moment.
class DirectoryLock {
 public:
  explicit DirectoryLock(int fd) : Fd_(fd) {
    // A node never waits long for another: past this it claims unlocked.
    for (int i = 0; i < 100; ++i) {
      if (flock(Fd_, LOCK_EX | LOCK_NB) == 0) {
        Held_ = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      usleep(10000);
    }
  }
  ~DirectoryLock() {
    if (Held_) flock(Fd_, LOCK_UN);
  }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  int Fd_;
  bool Held_ = false;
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
    : Directory_(std::move(directory)), Video_(video), Clock_(clock) {}

bool NodeServer::Claim(int node, std::string& error) {
  DirectoryLock lock(Directory_.Fd);
  std::string name;
  for (long pid : {0L, static_cast<long>(getpid())}) {
    std::string candidate = NodeSocketName(node, pid);
    SocketState state = ProbeNodeSocket(Directory_, candidate);
    if (state == SocketState::Stale && unlinkat(Directory_.Fd, candidate.c_str(), 0) == 0) state = SocketState::Free;
    if (state == SocketState::Free) {
      name = candidate;
      SharesNumber_ = pid != 0;
      break;
    }
  }
  if (name.empty()) {
    error = "neither " + NodeSocketName(node) + " nor " + NodeSocketName(node, getpid()) + " in " + Directory_.Path +
            " can be used";
    return false;
  }
  std::string address = NodeSocketAddress(Directory_, name);
  sockaddr_un sun{};
  sun.sun_family = AF_UNIX;
  if (address.size() >= sizeof sun.sun_path || name.size() >= sizeof g_published.Name) {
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
    error = "cannot make " + Directory_.Path + "/" + name + ": " + std::strerror(bindError);
    close(fd);
    return false;
  }
  if (Directory_.GroupOpen) {
    // Fails unless the door's user is in that group; a set-group directory
    // has given the socket its group already.
    int ignored = fchownat(Directory_.Fd, name.c_str(), static_cast<uid_t>(-1), Directory_.Group, AT_SYMLINK_NOFOLLOW);
    (void)ignored;
    fchmodat(Directory_.Fd, name.c_str(), 0660, 0);
  }
  struct stat st {};
  if (listen(fd, 8) != 0 || fstatat(Directory_.Fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    error = "cannot listen on " + Directory_.Path + "/" + name + ": " + std::strerror(errno);
    unlinkat(Directory_.Fd, name.c_str(), 0);
    close(fd);
    return false;
  }
  ListenFd_ = fd;
  Name_ = name;
  Path_ = Directory_.Path + "/" + name;
  Inode_ = st.st_ino;
  Device_ = st.st_dev;
  std::memcpy(g_published.Name, name.c_str(), name.size() + 1);
  g_published.DirectoryFd = Directory_.Fd;
  g_published.Active = 1;
  AddFatalSignalCleanup(RemovePublishedSocket);
  return true;
}

NodeServer::~NodeServer() {
  for (auto& w : Watchers_) close(w->Fd);
  Watchers_.clear();
  if (ListenFd_ >= 0) {
    g_published.Active = 0;
    RemoveFatalSignalCleanup(RemovePublishedSocket);
    close(ListenFd_);
    // Only our own socket: never one a later node has put in its place.
    struct stat st {};
    if (fstatat(Directory_.Fd, Name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_ino == Inode_ &&
        st.st_dev == Device_) {
      unlinkat(Directory_.Fd, Name_.c_str(), 0);
    }
  }
  CloseNodeDirectory(Directory_);
}

double NodeServer::Allowance::Left(int64_t nowMs) {
  if (Since_ >= 0 && nowMs > Since_) {
    Left_ = std::min(Burst_, Left_ + PerSecond_ * static_cast<double>(nowMs - Since_) / 1000.0);
  }
  if (Since_ < 0 || nowMs > Since_) Since_ = nowMs;
  return Left_;
}

uint8_t NodeServer::TakeKey() {
  if (Keys_.empty()) return 0;
  uint8_t key = Keys_.front();
  Keys_.pop_front();
  return key;
}

void NodeServer::SendStatus(Watcher& w) {
  NodeStatus s = Status ? Status() : NodeStatus{};
  s.Pid = getpid();
  s.Keyboard = Keyboard_ == nullptr ? KeyboardHolder::None
               : Keyboard_ == &w    ? KeyboardHolder::You
                                    : KeyboardHolder::Other;
  s.Watchers = static_cast<int>(
      std::count_if(Watchers_.begin(), Watchers_.end(), [](const auto& o) { return !o->Dropped; }));
  w.Out.Put(WatcherOutput::Kind::Status, EncodeStatus(s), Clock_.MonotonicMs());
}

void NodeServer::Publish() {
  if (Video_.Changes != PublishedChanges_ || Video_.BellsRung != PublishedBells_) {
    for (auto& w : Watchers_) {
      w->ScreenDue = true;
      w->Bells += Video_.BellsRung - PublishedBells_;
    }
  }
  PublishedChanges_ = Video_.Changes;
  PublishedBells_ = Video_.BellsRung;
  Deliver();
}

void NodeServer::Deliver() {
  do {
    if (StatusChanged_) {
      StatusChanged_ = false;
      for (auto& w : Watchers_) {
        if (!w->Dropped) SendStatus(*w);
      }
    }
    for (auto& w : Watchers_) Write(*w);
    // A watcher dropped on the way changes the count the others are told.
    std::erase_if(Watchers_, [](const auto& w) {
      if (w->Dropped) close(w->Fd);
      return w->Dropped;
    });
  } while (StatusChanged_);
}

bool NodeServer::PeerAllowed(int fd) const {
  ucred cred{};
  socklen_t length = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  if (cred.uid == geteuid() || cred.uid == 0) return true;
  if (!Directory_.GroupOpen) return false;
  if (cred.gid == Directory_.Group) return true;
  gid_t groups[256];
  length = sizeof groups;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups, &length) != 0) return false;
  size_t count = length / sizeof(gid_t);
  return std::find(groups, groups + count, Directory_.Group) != groups + count;
}

void NodeServer::Accept() {
  for (;;) {
    int fd = accept4(ListenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // none left, or a connection that went before it was taken
    }
    if (Watchers_.size() >= kMaxWatchers || !PeerAllowed(fd)) {
      close(fd);
      continue;
    }
    auto w = std::make_unique<Watcher>();
    w->Fd = fd;
    int64_t now = Clock_.MonotonicMs();
    w->Out = WatcherOutput(now);
    w->Out.Put(WatcherOutput::Kind::Once, EncodeHello(), now);
    Watchers_.push_back(std::move(w));
    SendStatus(*Watchers_.back());
    Watchers_.back()->ScreenDue = true;
    StatusChanged_ = true;  // everyone's watcher count
  }
}

void NodeServer::Obey(Watcher& w, const MessageReader::Message& m) {
  switch (m.Type) {
    case message::kKeys: {
      if (Keyboard_ != &w) return;
      const int64_t now = Clock_.MonotonicMs();
      for (size_t i = 0; i < m.Payload.size(); ++i) {
        bool extended = m.Payload[i] == 0;
        // An extended key is 0 and its scan code together, or nothing.
        if (extended && i + 1 >= m.Payload.size()) return;
        if (Keys_.size() + (extended ? 2 : 1) > kMaxKeys) return;
        if (w.Keys.Left(now) < 1) return;
        w.Keys.Spend(1, now);
        Keys_.push_back(static_cast<uint8_t>(m.Payload[i]));
        if (extended) Keys_.push_back(static_cast<uint8_t>(m.Payload[++i]));
      }
      return;
    }
    case message::kTake:
      if (Keyboard_ == nullptr) {
        Keyboard_ = &w;
        StatusChanged_ = true;
      } else {
        SendStatus(w);  // the answer: someone else has it
      }
      return;
    case message::kReturn:
      if (Keyboard_ == &w) {
        Keyboard_ = nullptr;
        StatusChanged_ = true;
      }
      return;
    default: return;  // a later version's message
  }
}

void NodeServer::Read(Watcher& w, bool hungUp) {
  if (w.Dropped) return;
  const int64_t now = Clock_.MonotonicMs();
  if (!hungUp && w.Reads.Left(now) <= 0) return;
  // One read a wake: a watcher that floods the node cannot keep it busy.
  char buf[kReadBurst];
  ssize_t n = recv(w.Fd, buf, sizeof buf, MSG_DONTWAIT);
  if (n > 0) w.Reads.Spend(static_cast<double>(n), now);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    Drop(w);
    return;
  }
  if (n < 0) return;
  w.In.Feed(std::string_view(buf, static_cast<size_t>(n)));
  while (auto m = w.In.Next()) Obey(w, *m);
  if (w.In.broken()) Drop(w);
}

void NodeServer::Write(Watcher& w, bool writable) {
  if (w.Dropped) return;
  int64_t now = Clock_.MonotonicMs();
  // Until the poll says it has room again, a full socket is not tried.
  if (writable) w.Blocked = false;
  while (!w.Blocked) {
    // The screen is taken as it is when the watcher can take it: one that
    // reads nothing costs the node no copy of each change.
    if (w.ScreenDue && w.Out.empty()) {
      int bells = static_cast<int>(std::min<uint64_t>(w.Bells, 255));
      w.Out.Put(WatcherOutput::Kind::Screen, EncodeScreen(Video_, bells), now);
      w.ScreenDue = false;
      w.Bells = 0;
    }
    if (w.Out.empty()) break;
    std::string_view bytes = w.Out.Front();
    ssize_t n = send(w.Fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      w.Out.Consumed(static_cast<size_t>(n), now);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      w.Blocked = true;
    } else if (!(n < 0 && errno == EINTR)) {
      Drop(w);
      return;
    }
  }
  if (w.Out.Stalled(now, kStalledMs)) Drop(w);
}

void NodeServer::Drop(Watcher& w) {
  if (w.Dropped) return;
  w.Dropped = true;
  if (Keyboard_ == &w) Keyboard_ = nullptr;
  StatusChanged_ = true;  // one watcher fewer
}

void NodeServer::Prepare(std::vector<pollfd>& fds) {
  fds.push_back(pollfd{ListenFd_, POLLIN, 0});
  const int64_t now = Clock_.MonotonicMs();
  for (auto& w : Watchers_) {
    // A watcher past its allowance is left unread: its bytes wait in the
    // socket, and a hang-up still shows.
    short in = w->Reads.Left(now) > 0 ? POLLIN : 0;
    fds.push_back(pollfd{w->Fd, static_cast<short>(in | (w->Out.empty() ? 0 : POLLOUT)), 0});
  }
}

void NodeServer::Handle(const pollfd* fds, size_t count) {
  // The watchers as Prepare listed them: the ones accepted below come after.
  size_t listed = std::min(count > 0 ? count - 1 : 0, Watchers_.size());
  for (size_t i = 0; i < listed; ++i) {
    const pollfd& p = fds[1 + i];
    Watcher& w = *Watchers_[i];
    if (p.fd != w.Fd) continue;
    if (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) Read(w, (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0);
    if (p.revents & POLLOUT) Write(w, true);
  }
  if (count > 0 && (fds[0].revents & POLLIN)) Accept();
  Deliver();
}

}  // namespace zw::platform
