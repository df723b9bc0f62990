/*
 * Pumps the line once, returns if there is already something to take, and otherwise polls the
 * line, the keyboard and the sources. After the poll it takes no input itself, but tells the line
 * or keyboard that some is there and lets queued output leave.
 */
#include "platform/line/idle.h"

#include <vector>

namespace zw::platform {

void WaitForInput(Clock& clock, Keyboard& keyboard, Line* line, int maxMs, PollSources sources) {
  if (line) {
    line->Pump();
    // A lost carrier also ends the wait, so the caller need not sit out maxMs to notice it.
    if (line->InputWaiting() || !line->Carrier()) return;
  }
  if (keyboard.KeyPressed()) return;
  std::vector<pollfd> fds;
  int lineIn = line ? line->InputFd() : -1;
  int lineOut = line && line->OutputPending() ? line->OutputFd() : -1;
  if (lineIn >= 0) fds.push_back(pollfd{lineIn, POLLIN, 0});
  // Output that the line could not take yet leaves as soon as it can.
  if (lineOut >= 0) {
    if (lineOut == lineIn) {
      fds[0].events |= POLLOUT;
    } else {
      fds.push_back(pollfd{lineOut, POLLOUT, 0});
    }
  }
  if (keyboard.Fd() >= 0) fds.push_back(pollfd{keyboard.Fd(), POLLIN, 0});
  if (fds.empty()) {
    PollWith(fds, sources, 0);
    keyboard.Idle();
    if (keyboard.KeyPressed()) return;
    if (line && line->OutputPending() && maxMs > 2) maxMs = 2;  // keep a line without descriptors moving
    clock.Sleep(maxMs);
    return;
  }
  size_t own = fds.size();
  if (PollWith(fds, sources, maxMs) <= 0) return;
  for (size_t i = 0; i < own; ++i) {
    if (!fds[i].revents) continue;
    if (fds[i].fd == keyboard.Fd()) keyboard.InputReady();
    // A hang-up or error counts as input too, so that the next Pump reads; POLLOUT alone does not.
    if (line && fds[i].fd == lineIn && (fds[i].revents & ~POLLOUT)) line->InputReady();
    if (line && (fds[i].revents & POLLOUT)) line->Flush(0);
  }
}

}  // namespace zw::platform
