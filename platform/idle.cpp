/*
 * Sleeps in one poll over the line's and the keyboard's descriptors, then tells the owner of each
 * ready one.
 */
#include "platform/idle.h"

#include <poll.h>

namespace zw::platform {

void WaitForInput(Clock& clock, Keyboard& keyboard, Line* line, int maxMs) {
  if (line) {
    line->Pump();
    // A lost carrier also ends the wait, so the caller can notice it.
    if (line->InputWaiting() || !line->Carrier()) return;
  }
  if (keyboard.KeyPressed()) return;
  pollfd fds[3];
  int count = 0;
  int lineIn = line ? line->InputFd() : -1;
  int lineOut = line && line->OutputPending() ? line->OutputFd() : -1;
  if (lineIn >= 0) fds[count++] = pollfd{lineIn, POLLIN, 0};
  // Output that the line could not take yet leaves as soon as it can.
  if (lineOut >= 0) {
    // A socket serves both ways; its entry is number 0 because the line's input was added first.
    if (lineOut == lineIn) {
      fds[0].events |= POLLOUT;
    } else {
      fds[count++] = pollfd{lineOut, POLLOUT, 0};
    }
  }
  if (keyboard.Fd() >= 0) fds[count++] = pollfd{keyboard.Fd(), POLLIN, 0};
  if (count == 0) {
    keyboard.Idle();
    if (keyboard.KeyPressed()) return;
    if (line && line->OutputPending() && maxMs > 2) maxMs = 2;  // keep a line without descriptors moving
    clock.Sleep(maxMs);
    return;
  }
  if (poll(fds, static_cast<nfds_t>(count), maxMs) <= 0) return;
  for (int i = 0; i < count; ++i) {
    if (!fds[i].revents) continue;
    if (fds[i].fd == keyboard.Fd()) keyboard.InputReady();
    // Error and hang-up events count as input, so that the next read finds the end of the call.
    if (line && fds[i].fd == lineIn && (fds[i].revents & ~POLLOUT)) line->InputReady();
    if (line && (fds[i].revents & POLLOUT)) line->Flush(0);
  }
}

}  // namespace zw::platform
