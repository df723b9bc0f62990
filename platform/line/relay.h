// Passing a transfer program's bytes to and from a telnet line while the
// program runs, so that byte 255 and every other byte arrive whole.
#pragma once
#include <functional>
#include <string>

#include "platform/line/telnet.h"
#include "platform/os/poll_source.h"

namespace zw::platform {

// Bytes relayed so far, as the line counts them.
struct RelayTraffic {
  uint64_t FromLine = 0, ToLine = 0;
};

// Relays between the program's end of a socket pair and the line's
// descriptors until the program (pid) has ended and its last bytes are out,
// coding them as the telnet session (set for a transfer) says and answering
// the peer's negotiation meanwhile; `pending` (bytes the caller sent before
// the handover) goes to the program first. Returns the program's exit code,
// or -1; when `stop` turns true (a hang-up signal, the time limit) the
// program is ended and the result is -1, or, once it has ended, what is left
// for the caller is given up. The sources are served meanwhile.
int RelayTelnetChild(int pid, int childEnd, int lineIn, int lineOut, const std::string& pending, TelnetSession& session,
                     const std::function<bool()>& stop = {}, PollSources sources = {}, RelayTraffic* traffic = nullptr);

}  // namespace zw::platform
