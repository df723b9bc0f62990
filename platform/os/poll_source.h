// Something besides the line and the keyboard that a wait serves from the
// same poll: the sysop's terminal catching up, the node's watchers.
#pragma once
#include <poll.h>

#include <cstddef>
#include <span>
#include <vector>

namespace zw::platform {

class PollSource {
 public:
  virtual ~PollSource() = default;
  // Adds the descriptors to wait on, with the events wanted now.
  virtual void Prepare(std::vector<pollfd>& fds) = 0;
  // What the poll found on the descriptors Prepare added (every revents 0
  // after a timeout). Never blocks.
  virtual void Handle(const pollfd* fds, size_t count) = 0;
};

// Null entries are skipped.
using PollSources = std::span<PollSource* const>;

// Polls `fds` (the caller's own, first) and the sources' descriptors
// together for at most timeoutMs (-1: no limit), then hands each source its
// part. Returns what poll returned; `fds` then holds every descriptor.
int PollWith(std::vector<pollfd>& fds, PollSources sources, int timeoutMs);

}  // namespace zw::platform
