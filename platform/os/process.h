// External programs: started with their own standard descriptors and
// working directory, and waited for. Each runs under a small watchdog of
// its own, so that neither it nor anything it started outlives the door,
// however the door ends (SIGKILL included).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/poll_source.h"

namespace zw::platform {

struct ChildSpec {
  std::vector<std::string> Argv;           // argv[0] is the program's path
  std::string Directory;                   // where it runs; empty: here
  int Input = -1, Output = -1, Error = 2;  // -1: /dev/null
  // No file the program writes may grow past this many bytes (0: no limit).
  // A process that writes past it is killed by the system (SIGXFSZ); what
  // it wrote stays, so the door can tell why the transfer failed.
  uint64_t MaxFileBytes = 0;
};

// The process id to wait for (the watchdog's, which ends with the program
// and with its exit code), or -1 when it could not be started.
int StartChild(const ChildSpec& spec);
// Whether the child has ended (without waiting); its status goes to status.
bool ChildEnded(int pid, int& status);
// Waits for the child to end; its exit code, or -1.
int WaitChild(int pid);
// Waits for the child to end, unless `stop` turns true first (a hang-up
// signal): the child and every process it started are then ended, and the
// result is -1. The sources are served meanwhile.
int WaitChildUnless(int pid, const std::function<bool()>& stop, PollSources sources = {});
// Ends the child and its descendants (SIGTERM, then SIGKILL for any left
// after two seconds) and reaps the child.
void StopChild(int pid);

// Bytes the child's programs have read so far (the line, the files they
// send), summed over those still running; nothing when the system does not
// say. A sum that stays the same means nothing moved.
std::optional<uint64_t> ChildReadBytes(int pid);

// A directory of its own for one transfer, inside parent, with a name that
// is not a DOS name. It is locked while the object lives, so that another
// node's start-up tells it from one whose door no longer runs; it is
// removed, with all in it, when the object goes.
class TransferDirectory {
 public:
  explicit TransferDirectory(const std::string& parent);
  ~TransferDirectory();
  TransferDirectory(const TransferDirectory&) = delete;
  TransferDirectory& operator=(const TransferDirectory&) = delete;
  // Empty when it could not be made.
  const std::string& path() const { return Path_; }
  void Remove();

 private:
  std::string Path_;
  int Lock_ = -1;
};

// Removes the transfer directories in parent that no running door holds;
// the number removed.
int RemoveAbandonedTransferDirectories(const std::string& parent);
// Removes the directory and all in it; false when something stayed.
bool RemoveTree(const std::string& path);
// What a directory holds below it: the bytes of its files and its entries
// of every kind. With maxEntries the walk stops at one entry past it (the
// bytes then count only what it walked).
struct TreeCount {
  uint64_t Bytes = 0;
  uint64_t Entries = 0;
};
TreeCount TreeUse(const std::string& path, uint64_t maxEntries = 0);

}  // namespace zw::platform
