// The lock every node on one door directory holds while it reads a shared
// file and writes it back, so no two nodes' merges ever interleave.
//
// It is a POSIX record lock on one lock file: the kernel drops it when the
// process ends however it ends (SIGKILL too), and on NFS the client hands it
// to the server's lock manager, so several BBS machines can share a door
// directory. Every wait for it is bounded.
//
// Whoever can open the lock file can hold the lock and stop every save, so
// it is open only to those who may write the door's files: 0600, or 0660
// and of the door directory's group when that group may write there.
#pragma once
#include <functional>
#include <string>

#include "platform/os/clock.h"

namespace zw::platform {

// Not of DOS form, so no listing of the door directory ever shows it.
inline constexpr const char* kNodeLockName = ".zarnword.lock";

class NodeLock {
 public:
  enum class Side {
    Door,   // makes the lock file when missing; excludes every other holder
    Maker,  // only where a door has left its lock file; excludes the doors,
            // and needs only to read the file, whoever made it
  };
  // Told, each time a wait runs out, who holds the lock: "process 1234 of
  // user mallory (cat)", or "" when the kernel does not say (another
  // node's lock belongs to its open file, which names no process).
  using BusyReport = std::function<void(const std::string& holder)>;
  NodeLock(Clock& clock, std::string lockPath, Side side = Side::Door, BusyReport onBusy = {});
  ~NodeLock();
  NodeLock(const NodeLock&) = delete;
  NodeLock& operator=(const NodeLock&) = delete;

  enum class Result {
    Held,        // ours until the matching Release
    Busy,        // another node kept it longer than the wait
    NoLockFile,  // the maker's side, and no lock file
    Failed,      // the lock file cannot be opened or locked, or is a link
  };
  // Waits at most waitMs. While held, Acquire only counts, so an operation
  // that takes the lock can call others that take it too.
  Result Acquire(int waitMs);
  void Release();
  bool held() const { return Depth_ > 0; }

 private:
  bool TryLock();
  std::string Holder() const;
  Clock& Clock_;
  std::string Path_;
  Side Side_;
  BusyReport OnBusy_;
  int Fd_ = -1;
  int Depth_ = 0;
};

// Holds the lock for a scope.
class NodeLockHold {
 public:
  NodeLockHold(NodeLock& lock, int waitMs) : Lock_(lock), Result_(lock.Acquire(waitMs)) {}
  ~NodeLockHold() {
    if (held()) Lock_.Release();
  }
  NodeLockHold(const NodeLockHold&) = delete;
  NodeLockHold& operator=(const NodeLockHold&) = delete;
  bool held() const { return Result_ == NodeLock::Result::Held; }
  NodeLock::Result result() const { return Result_; }

 private:
  NodeLock& Lock_;
  NodeLock::Result Result_;
};

}  // namespace zw::platform
