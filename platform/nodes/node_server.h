// A running node's local screen and status on a Unix socket of its own, for
// the sysop's watchers (platform/node_protocol.h says what goes over it).
// Served from the waits the node makes anyway; nothing here blocks, and a
// watcher that stops reading or goes away is dropped without slowing the
// caller down.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/nodes/node_protocol.h"
#include "platform/nodes/node_socket.h"
#include "platform/nodes/watcher_output.h"
#include "platform/os/clock.h"
#include "platform/os/poll_source.h"
#include "platform/screen/video.h"

namespace zw::platform {

class NodeServer : public PollSource {
 public:
  // How many watchers at once; more are turned away.
  static constexpr size_t kMaxWatchers = 8;
  // A watcher whose bytes have waited this long without one leaving is dropped.
  static constexpr int64_t kStalledMs = 10000;
  // Keys from the watcher typing for the caller, not yet taken.
  static constexpr size_t kMaxKeys = 256;

  // Serves node `node` in `directory` (made 0700 when missing): its socket
  // is node<N>.sock, a stale one left by a killed node replaced; when a live
  // node already answers there, node<N>-<pid>.sock. Null with the reason in
  // `error` when the directory is not safe to use or no socket can be made.
  static std::unique_ptr<NodeServer> Open(const std::string& directory, int node, VideoMemory& video, Clock& clock,
                                          std::string& error);
  ~NodeServer() override;
  NodeServer(const NodeServer&) = delete;
  NodeServer& operator=(const NodeServer&) = delete;

  // The node's status as it is now; asked whenever a status is sent (the
  // keyboard and watcher fields are filled in here).
  std::function<NodeStatus()> Status;
  // Something the status says has changed: every watcher gets it anew.
  void StatusChanged() { StatusChanged_ = true; }
  // Queues the screen for every watcher when it has changed, and writes
  // what each will take now.
  void Publish();

  // Keys typed by the watcher holding the keyboard, as PC keys.
  bool KeyWaiting() const { return !Keys_.empty(); }
  uint8_t TakeKey();

  const std::string& path() const { return Path_; }
  // Another live node held node<N>.sock, so this one has its pid in the name.
  bool sharesNumber() const { return SharesNumber_; }
  size_t watcherCount() const { return Watchers_.size(); }

  void Prepare(std::vector<pollfd>& fds) override;
  void Handle(const pollfd* fds, size_t count) override;

 private:
  struct Watcher {
    int Fd = -1;
    WatcherOutput Out;
    MessageReader In{kMaxWatcherPayload};
    bool ScreenDue = false;  // the screen has changed since it was last put out
    uint64_t Bells = 0;      // rung since then
    bool Blocked = false;    // its socket took no more at the last try
    bool Dropped = false;
  };
  NodeServer(NodeDirectory directory, VideoMemory& video, Clock& clock);
  bool Claim(int node, std::string& error);
  void Accept();
  bool PeerAllowed(int fd) const;
  void Read(Watcher& w);
  void Obey(Watcher& w, const MessageReader::Message& m);
  // writable: the poll said the socket has room.
  void Write(Watcher& w, bool writable = false);
  void Drop(Watcher& w);
  void SendStatus(Watcher& w);
  // Sends the statuses due and what each watcher takes; closes the dropped.
  void Deliver();

  NodeDirectory Directory_;
  VideoMemory& Video_;
  Clock& Clock_;
  int ListenFd_ = -1;
  std::string Name_, Path_;
  ino_t Inode_ = 0;
  dev_t Device_ = 0;
  bool SharesNumber_ = false;
  std::vector<std::unique_ptr<Watcher>> Watchers_;
  Watcher* Keyboard_ = nullptr;  // the watcher typing for the caller
  std::deque<uint8_t> Keys_;
  uint64_t PublishedChanges_ = ~0ull;
  uint64_t PublishedBells_ = 0;
  bool StatusChanged_ = false;
};

}  // namespace zw::platform
