/*
 * Joins the caller's descriptors and those of all sources in one poll, then hands each source its
 * slice by index, since the vector may move while it grows.
 */
#include "platform/os/poll_source.h"

#include <cerrno>

namespace zw::platform {

int PollWith(std::vector<pollfd>& fds, PollSources sources, int timeoutMs) {
  size_t own = fds.size();
  std::vector<size_t> starts;
  starts.reserve(sources.size() + 1);
  for (PollSource* source : sources) {
    starts.push_back(fds.size());
    if (source) source->Prepare(fds);
  }
  // A closing bound: with 1 own descriptor and sources adding 2 and 1, starts is 1, 3, 4.
  starts.push_back(fds.size());
  // With no descriptors and no limit, poll would have nothing to wake it.
  int ready = fds.empty() && timeoutMs < 0 ? 0 : poll(fds.data(), static_cast<nfds_t>(fds.size()), timeoutMs);
  int pollError = errno;
  if (ready < 0) {
    for (size_t i = own; i < fds.size(); ++i) fds[i].revents = 0;
  }
  for (size_t i = 0; i < sources.size(); ++i) {
    if (sources[i]) sources[i]->Handle(fds.data() + starts[i], starts[i + 1] - starts[i]);
  }
  errno = pollError;  // the caller looks at poll's, not at what the sources did
  return ready;
}

}  // namespace zw::platform
