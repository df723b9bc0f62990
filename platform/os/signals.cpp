/*
 * Gathers both signals and direct requests in one flag, which nothing resets.
 */
#include "platform/os/signals.h"

#include <signal.h>

namespace zw::platform {
namespace {

volatile sig_atomic_t g_hangup = 0;

void HangupSignal(int) { g_hangup = 1; }

}  // namespace

void InstallHangupSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // The flags stay 0, without SA_RESTART, so a blocked poll or read returns with EINTR.
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = HangupSignal;
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

bool HangupRequested() { return g_hangup != 0; }
void RequestHangup() { g_hangup = 1; }

}  // namespace zw::platform
