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
  // Keys a second the watcher holding the keyboard may type, and the most at
  // once (an answer pasted): past them keys are dropped, or a flood would
  // keep the door answering keys at a full core.
  static constexpr size_t kKeysPerSecond = 40;
  static constexpr size_t kKeyBurst = 64;
  // Bytes a second read from one watcher, and the most at once: far more
  // than any watcher sends; one past them is not read until they are back.
  static constexpr size_t kReadBytesPerSecond = 8192;
  static constexpr size_t kReadBurst = 4096;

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
  // So many a second, and at most `burst` saved up.
  class Allowance {
   public:
    Allowance(double perSecond, double burst) : PerSecond_(perSecond), Burst_(burst), Left_(burst) {}
    double Left(int64_t nowMs);
    void Spend(double amount, int64_t nowMs) { Left_ = Left(nowMs) - amount; }

   private:
    double PerSecond_, Burst_, Left_;
    int64_t Since_ = -1;
  };
  struct Watcher {
    int Fd = -1;
    Allowance Keys{kKeysPerSecond, kKeyBurst};
    Allowance Reads{kReadBytesPerSecond, kReadBurst};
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
  // hungUp: the poll says the watcher has gone, which is seen whatever its allowance.
  void Read(Watcher& w, bool hungUp);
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
