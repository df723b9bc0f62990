/*
 * Asks nodes for their status over their sockets, and holds a watcher's lasting connection to one
 * node. QueryNodes connects to each listed socket and then waits for all of them in one poll loop
 * under a common deadline. NodeConnection takes part in a wait run by its owner: Prepare gives the
 * descriptor, Handle reads, and the owner takes messages from reader() and calls WriteQueued. Both
 * read through ReadFrom, which never blocks and feeds a MessageReader.
 */
#include "platform/nodes/node_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zw::platform {
namespace {

// Monotonic, so setting the system clock does not move a deadline.
int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Reads what the node sent; false once it has closed or broken the stream.
// A few reads at a time: a stream that never stops cannot keep the
// messages from being handled or pile up unread.
bool ReadFrom(int fd, MessageReader& reader) {
  // Eight reads of 16384 bytes make at most 128 KiB a call. What is left stays in the socket, and
  // the next poll reports it at once.
  char buf[16384];
  for (int reads = 0; reads < 8; ++reads) {
    ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      reader.Feed(std::string_view(buf, static_cast<size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // The peer's close (0) and any other error end the stream alike. Bytes fed before that stay in
    // the reader, so messages can still be taken after a false.
    if (n <= 0) return false;
  }
  return !reader.broken();
}

}  // namespace

std::string VersionProblem(uint8_t version) {
  return "it speaks node protocol version " + std::to_string(version) + ", this zarnword version " +
         std::to_string(kNodeProtocolVersion);
}

std::vector<NodeReport> QueryNodes(const NodeDirectory& directory, int timeoutMs, std::string& error) {
  struct Asking {
    NodeReport Report;
    int Fd = -1;
    MessageReader Reader{kMaxNodePayload};
    // Set once there is nothing more to wait for, with or without an answer. The descriptor stays
    // open until the end of QueryNodes.
    bool Done = false;
  };
  std::vector<Asking> asking;
  for (const std::string& name : ListNodeSockets(directory, error)) {
    Asking a;
    a.Report.Id = *NodeIdFromSocketName(name);
    int err = 0;
    a.Fd = ConnectNodeSocket(directory, name, err);
    if (a.Fd < 0 && err == ECONNREFUSED) continue;  // left by a node that was killed
    if (a.Fd < 0) {
      a.Report.Problem = std::strerror(err);
      a.Done = true;
    }
    asking.push_back(std::move(a));
  }
  int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    std::vector<pollfd> fds;
    // Runs parallel to fds, which leaves finished nodes out, so the indexes differ from those of
    // asking. The pointers hold because asking no longer grows.
    std::vector<Asking*> owners;
    for (auto& a : asking) {
      if (a.Done) continue;
      fds.push_back(pollfd{a.Fd, POLLIN, 0});
      owners.push_back(&a);
    }
    int64_t left = deadline - NowMs();
    if (fds.empty() || left <= 0) break;
    // After an interrupted poll revents are still 0, so the loop below skips every node and the
    // time left is worked out anew.
    if (poll(fds.data(), fds.size(), static_cast<int>(left)) < 0 && errno != EINTR) break;
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      Asking& a = *owners[i];
      bool open = ReadFrom(a.Fd, a.Reader);
      // Messages are taken before open is looked at, as a node may send its status and close
      // within one read.
      while (auto m = a.Reader.Next()) {
        if (m->Type == message::kHello) {
          auto version = DecodeHello(m->Payload);
          // Done also keeps a status that follows such a hello from being decoded.
          if (!version || *version != kNodeProtocolVersion) {
            a.Report.Problem = version ? VersionProblem(*version) : "it is no zarnword node";
            a.Done = true;
          }
        } else if (m->Type == message::kStatus && !a.Done) {
          a.Report.Status = DecodeStatus(m->Payload);
          a.Report.Answered = a.Done = true;
        }
      }
      if (!open && !a.Done) {
        a.Report.Problem = "it closed without a word";
        a.Done = true;
      }
    }
  }
  for (auto& a : asking) {
    if (!a.Done) a.Report.Problem = "no answer in time";
    if (a.Fd >= 0) close(a.Fd);
  }
  std::vector<NodeReport> reports;
  reports.reserve(asking.size());
  for (auto& a : asking) reports.push_back(std::move(a.Report));
  return reports;
}

std::unique_ptr<NodeConnection> NodeConnection::Open(const NodeDirectory& directory, const std::string& name,
                                                     std::string& why) {
  int err = 0;
  int fd = ConnectNodeSocket(directory, name, err);
  if (fd >= 0) return std::make_unique<NodeConnection>(fd);
  why = err == ENOENT ? "no such socket" : err == ECONNREFUSED ? "nobody answers on it" : std::strerror(err);
  return nullptr;
}

NodeConnection::~NodeConnection() { close(Fd_); }

bool NodeConnection::TakeArrived() {
  bool arrived = Arrived_;
  Arrived_ = false;
  return arrived;
}

void NodeConnection::Prepare(std::vector<pollfd>& fds) {
  // POLLOUT only while something is queued: an idle socket is writable, so poll would return at
  // once each time.
  fds.push_back(pollfd{Fd_, static_cast<short>(POLLIN | (ToNode_.empty() ? 0 : POLLOUT)), 0});
}

void NodeConnection::Handle(const pollfd* fds, size_t count) {
  // POLLOUT alone only ends the wait so that the owner can write; it is no arrival. A hangup or
  // error is one, as the read is what finds the end.
  if (count == 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return;
  Arrived_ = true;
  if (Open_) Open_ = ReadFrom(Fd_, Reader_);
}

void NodeConnection::WriteQueued() {
  while (!ToNode_.empty()) {
    // MSG_NOSIGNAL turns a write to a closed socket into an error instead of a SIGPIPE. A partial
    // send leaves the rest queued in order.
    ssize_t n = send(Fd_, ToNode_.data(), ToNode_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      ToNode_.erase(0, static_cast<size_t>(n));
    } else {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      ToNode_.clear();  // the node has gone; the read says so next
    }
  }
}

void NodeConnection::SendAtOnce(uint8_t type, std::string_view payload) {
  std::string bytes = EncodeMessage(type, payload);
  ssize_t ignored = send(Fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  (void)ignored;
}

}  // namespace zw::platform
