#include "platform/idle.h"

#include <poll.h>

namespace zw::platform {

void WaitForInput(Clock& clock, Keyboard& keyboard, Line* line, int maxMs) {
  if (line) {
    line->Pump();
    if (line->InputWaiting() || !line->Carrier()) return;
    if (line->OutputPending() && maxMs > 2) maxMs = 2;  // keep the output moving
  }
  if (keyboard.KeyPressed()) return;
  pollfd fds[2];
  int count = 0;
  int lineFd = line ? line->InputFd() : -1;
  if (lineFd >= 0) fds[count++] = pollfd{lineFd, POLLIN, 0};
  if (keyboard.Fd() >= 0) fds[count++] = pollfd{keyboard.Fd(), POLLIN, 0};
  if (count == 0) {
    keyboard.Idle();
    if (keyboard.KeyPressed()) return;
    clock.Sleep(maxMs);
    return;
  }
  if (poll(fds, static_cast<nfds_t>(count), maxMs) > 0) {
    for (int i = 0; i < count; ++i) {
      if (fds[i].revents && fds[i].fd == keyboard.Fd()) keyboard.InputReady();
    }
  }
}

}  // namespace zw::platform
